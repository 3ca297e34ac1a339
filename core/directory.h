#pragma once

#include <vector>

#include "core/person.h"

namespace tellora {

// Most persons a directory holds, in both programs, so that every file
// either program writes is read whole by the other.
inline constexpr int DirectoryCapacity = 2000;

// The ordered table of persons of one program, with its Count. Positions
// count from 0, so that a windowed list index is a position; the text
// program counts its persons from 1 through a view of its own.
class Directory {
 public:
  // Count() is the number of persons held.
  int Count() const { return static_cast<int>(persons_.size()); }
  bool IsEmpty() const { return persons_.empty(); }
  bool IsFull() const { return Count() >= DirectoryCapacity; }

  // HoldsPosition() is true for the positions in use, 0 to Count() - 1.
  bool HoldsPosition(int position) const;

  // operator[] gives the person at a position.
  Person& operator[](int position);
  const Person& operator[](int position) const;

  // Append() adds a person after the last one; false, and nothing added,
  // when the directory is full.
  bool Append(Person person);

  // Remove() moves the last person into `position` and gives up the last
  // position; the caller sorts again afterwards.
  void Remove(int position);

  // Persons() is the table itself, from the first position on, for the
  // sorts and the file.
  std::vector<Person>& Persons() { return persons_; }
  const std::vector<Person>& Persons() const { return persons_; }

  bool operator==(const Directory&) const = default;

 private:
  std::size_t Slot(int position) const;

  std::vector<Person> persons_;
};

}  // namespace tellora
