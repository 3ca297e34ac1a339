#include "sort_order.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

namespace tellora {

std::string ListKey(const Person& person, bool bySurname) {
  std::string key = bySurname ? UpperCaseAscii(person.Surname) + ", " + person.FirstNames
                              : person.FirstNames + " " + person.Surname;
  if (key.size() > MaxListKeyBytes) key.resize(MaxListKeyBytes);
  return key;
}

std::string SortKey(const Person& person, bool bySurname) {
  std::string key = bySurname ? person.Surname + ", " + person.FirstNames
                              : person.FirstNames + " " + person.Surname;
  if (key.size() > SortKeyBytes) key.resize(SortKeyBytes);
  return UpperCaseAscii(std::move(key));
}

bool KeyLess(const std::string& a, const std::string& b) {
  std::size_t common = std::min(a.size(), b.size());
  int order = std::memcmp(a.data(), b.data(), common);
  return order < 0 || (order == 0 && a.size() < b.size());
}

void SortByListKeys(Directory& directory, bool bySurname) {
  // The restarting exchange sort never swaps equal keys, so its result is
  // exactly the stable sort of the keys; this reaches it in n log n.
  std::vector<Person>& persons = directory.Persons();
  std::vector<std::string> keys;
  keys.reserve(persons.size());
  for (const Person& person : persons) keys.push_back(ListKey(person, bySurname));
  std::vector<std::size_t> order(persons.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return KeyLess(keys[a], keys[b]); });
  std::vector<Person> sorted;
  sorted.reserve(persons.size());
  for (std::size_t from : order) sorted.push_back(std::move(persons[from]));
  persons = std::move(sorted);
}

namespace {

// The quicksort over positions lo to hi of `persons` with their `keys`,
// step for step as the text program does it.
class TextQuickSort {
 public:
  TextQuickSort(std::vector<Person>& persons, std::vector<std::string>& keys)
      : persons_(persons), keys_(keys) {}

  void Sort(int lo, int hi) {
    if (lo >= hi) return;
    if (hi - lo == 1) {
      if (Greater(lo, keys_[Slot(hi)])) Exchange(lo, hi);
      return;
    }
    const std::string pivot = keys_[Slot(hi)];
    int i = lo;
    int j = hi;
    while (i < j) {
      while (i < j && !Greater(i, pivot)) ++i;
      while (j > i && !KeyLess(keys_[Slot(j)], pivot)) --j;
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

 private:
  static std::size_t Slot(int position) { return static_cast<std::size_t>(position); }
  bool Greater(int position, const std::string& key) const {
    return KeyLess(key, keys_[Slot(position)]);
  }
  void Exchange(int a, int b) {
    if (a == b) return;
    std::swap(keys_[Slot(a)], keys_[Slot(b)]);
    std::swap(persons_[Slot(a)], persons_[Slot(b)]);
  }

  std::vector<Person>& persons_;
  std::vector<std::string>& keys_;
};

}  // namespace

void QuickSortBySortKeys(Directory& directory, bool bySurname) {
  std::vector<Person>& persons = directory.Persons();
  std::vector<std::string> keys;
  keys.reserve(persons.size());
  for (const Person& person : persons) keys.push_back(SortKey(person, bySurname));
  TextQuickSort(persons, keys).Sort(0, static_cast<int>(persons.size()) - 1);
}

bool TextSortOrder::SortBySurnameOrder(Directory& directory) {
  if (by_surname_) return false;
  QuickSortBySortKeys(directory, true);
  by_surname_ = true;
  return true;
}

bool TextSortOrder::SortByFirstNamesOrder(Directory& directory) {
  if (!by_surname_) return false;
  QuickSortBySortKeys(directory, false);
  by_surname_ = false;
  return true;
}

void TextSortOrder::SortAgain(Directory& directory) {
  by_surname_ = !by_surname_;
  if (by_surname_)
    SortByFirstNamesOrder(directory);
  else
    SortBySurnameOrder(directory);
}

}  // namespace tellora
