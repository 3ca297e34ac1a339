#pragma once

#include <utility>
#include <vector>

#include "core/sort_order.h"

namespace tellora::testing {

// The windowed program's sort as it was first written: an exchange sort that
// starts again from the top after every exchange, building both keys afresh
// for each comparison. Kept to check the real sort against, and to time it.
inline void RestartingExchangeSort(Directory& directory, bool bySurname) {
  std::vector<Person>& persons = directory.Persons();
  std::size_t p = 0;
  while (p + 1 < persons.size()) {
    if (KeyLess(ListKey(persons[p + 1], bySurname), ListKey(persons[p], bySurname))) {
      std::swap(persons[p], persons[p + 1]);
      p = 0;
    } else {
      ++p;
    }
  }
}

}  // namespace tellora::testing
