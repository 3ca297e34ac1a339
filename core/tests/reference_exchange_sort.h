#pragma once

#include "core/sort_order.h"

namespace tellora::testing {

// The windowed program's sort as it was first written: an exchange sort that
// starts again from the top after every exchange, building both keys afresh
// for each comparison. Kept to check the real sort against, and to time it.
inline void RestartingExchangeSort(Directory& directory, bool bySurname) {
  int p = 0;
  while (p < directory.Count() - 1) {
    if (KeyLess(ListKey(directory[p + 1], bySurname), ListKey(directory[p], bySurname))) {
      directory.Exchange(p, p + 1);
      p = 0;
    } else {
      ++p;
    }
  }
}

}  // namespace tellora::testing
