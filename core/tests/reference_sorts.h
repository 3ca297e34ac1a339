#pragma once

#include <string>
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

// The text program's quicksort, step for step: the last key of a range is
// its pivot, the scans meet, the pivot goes where they met, and the smaller
// side is sorted first. Its steps fix the order of equal keys.
class StepForStepQuickSort {
 public:
  StepForStepQuickSort(Directory& directory, bool bySurname) : persons_(directory.Persons()) {
    for (const Person& person : persons_) keys_.push_back(SortKey(person, bySurname));
  }

  void Sort() { Sort(0, static_cast<int>(persons_.size()) - 1); }

 private:
  void Sort(int lo, int hi) {
    if (lo >= hi) return;
    if (hi - lo == 1) {
      if (Greater(lo, Key(hi))) Exchange(lo, hi);
      return;
    }
    const std::string pivot = Key(hi);
    int i = lo;
    int j = hi;
    while (i < j) {
      while (i < j && !Greater(i, pivot)) ++i;
      while (j > i && !KeyLess(Key(j), pivot)) --j;
      if (i < j) Exchange(i, j);
    }
    Exchange(i, hi);
    if (i - lo < hi - i) {
      Sort(lo, i - 1);
      Sort(i + 1, hi);
    } else {
      Sort(i + 1, hi);
      Sort(lo, i - 1);
    }
  }

  const std::string& Key(int position) const { return keys_[static_cast<std::size_t>(position)]; }
  bool Greater(int position, const std::string& key) const { return KeyLess(key, Key(position)); }
  void Exchange(int a, int b) {
    if (a == b) return;
    std::swap(keys_[static_cast<std::size_t>(a)], keys_[static_cast<std::size_t>(b)]);
    std::swap(persons_[static_cast<std::size_t>(a)], persons_[static_cast<std::size_t>(b)]);
  }

  std::vector<Person>& persons_;
  std::vector<std::string> keys_;
};

}  // namespace tellora::testing
