#pragma once

#include "core/directory.h"

namespace tellora::textmode {

// The directory as the text program counts its persons: 1 to Count, as
// Selected and Top do. The table itself (positions from 0) is for the
// sorts and the file.
class NumberedDirectory {
 public:
  int Count() const { return table_.Count(); }
  bool IsFull() const { return table_.IsFull(); }

  // operator[] gives person `index`, 1 to Count().
  Person& operator[](int index) { return table_[index - 1]; }
  const Person& operator[](int index) const { return table_[index - 1]; }

  // Append() adds a person as number Count() + 1; false when full.
  bool Append(Person person) { return table_.Append(std::move(person)); }
  // Remove() moves the last person into number `index` (see Directory).
  void Remove(int index) { table_.Remove(index - 1); }

  tellora::Directory& Table() { return table_; }
  const tellora::Directory& Table() const { return table_; }

 private:
  tellora::Directory table_;
};

}  // namespace tellora::textmode
