#pragma once

#include <string>

#include "core/directory.h"
#include "core/person.h"

namespace tellora {

// Longest list key of the windowed name list; longer keys (only from a
// hand-made file) are cut here.
inline constexpr std::size_t MaxListKeyBytes = 255;

// Length of the text program's sort keys.
inline constexpr std::size_t SortKeyBytes = 28;

// ListKey() is the windowed name list entry of a person: "SURNAME, First"
// by surname, "First Surname" by first names.
std::string ListKey(const Person& person, bool bySurname);

// SortKey() is the text program's key: the joined names cut to 28 bytes,
// then upper-cased.
std::string SortKey(const Person& person, bool bySurname);

// KeyLess() compares keys byte by byte on unsigned values; a key that is
// the beginning of another is the smaller.
bool KeyLess(const std::string& a, const std::string& b);

// SortByListKeys() sorts the windowed directory by list keys, keeping
// persons with equal keys in their order.
void SortByListKeys(Directory& directory, bool bySurname);

// QuickSortBySortKeys() sorts the text directory by sort keys into exactly
// the order of the text program's quicksort, whose steps fix the order of
// equal keys; in n log n whether the table is in order, reversed or not.
void QuickSortBySortKeys(Directory& directory, bool bySurname);

// The text program's rule for when a sort runs.
class TextSortOrder {
 public:
  // SortBySurname() is the order in force; false until the first sort.
  bool SortBySurname() const { return by_surname_; }

  // SwitchToSurnameOrder() and SwitchToFirstNamesOrder() put that order in
  // force and sort, unless it is in force already; true when they sorted.
  bool SwitchToSurnameOrder(Directory& directory);
  bool SwitchToFirstNamesOrder(Directory& directory);

  // SortAgain() sorts in the order in force, after persons came or went.
  void SortAgain(Directory& directory) const;

 private:
  bool SwitchTo(bool bySurname, Directory& directory);

  bool by_surname_ = false;
};

}  // namespace tellora
