#include "core/sort_order.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <string_view>
#include <vector>

namespace tellora {

std::string ListKey(const Person& person, bool bySurname) {
  std::string key = bySurname ? UpperCaseAscii(person.Surname) + ", " + person.FirstNames
                              : person.FirstNames + " " + person.Surname;
  if (key.size() > MaxListKeyBytes) key.resize(MaxListKeyBytes);
  return key;
}

namespace {

// The text program's key of a person: the joined names cut to 28 bytes,
// then upper-cased.
struct KeyText {
  std::array<unsigned char, SortKeyBytes> Bytes{};
  std::size_t Length = 0;

  // Append() adds `part` as far as the key's length allows.
  void Append(std::string_view part) {
    std::size_t taken = std::min(part.size(), SortKeyBytes - Length);
    std::copy_n(part.begin(), taken, Bytes.begin() + static_cast<std::ptrdiff_t>(Length));
    Length += taken;
  }
};

KeyText MakeKeyText(const Person& person, bool bySurname) {
  KeyText key;
  key.Append(bySurname ? person.Surname : person.FirstNames);
  key.Append(bySurname ? ", " : " ");
  key.Append(bySurname ? person.FirstNames : person.Surname);
  for (std::size_t i = 0; i < key.Length; ++i)
    key.Bytes[i] = static_cast<unsigned char>(UpperCaseAscii(key.Bytes[i]));
  return key;
}

// A key as one fixed-width value, compared a machine word at a time: its
// bytes, zeros after them, then its length, high byte first. Such values
// order as KeyLess() orders the keys: a key that is the beginning of
// another has zeros, or only a shorter length, where the other goes on.
struct FixedSortKey {
  static constexpr std::size_t WordBytes = 8;
  std::array<std::uint64_t, 4> Words{};
  static_assert(SortKeyBytes + 1 <= 4 * WordBytes);

  explicit FixedSortKey(const KeyText& text) {
    std::array<unsigned char, 4 * WordBytes> bytes{};
    std::copy_n(text.Bytes.begin(), text.Length, bytes.begin());
    bytes[SortKeyBytes] = static_cast<unsigned char>(text.Length);
    for (std::size_t w = 0; w < Words.size(); ++w) {
      std::uint64_t word = 0;
      for (std::size_t b = 0; b < WordBytes; ++b) word = word << 8 | bytes[w * WordBytes + b];
      Words[w] = word;
    }
  }
  bool operator<(const FixedSortKey& other) const { return Words < other.Words; }
};

}  // namespace

std::string SortKey(const Person& person, bool bySurname) {
  KeyText key = MakeKeyText(person, bySurname);
  return std::string(key.Bytes.begin(),
                     key.Bytes.begin() + static_cast<std::ptrdiff_t>(key.Length));
}

bool KeyLess(const std::string& a, const std::string& b) {
  std::size_t common = std::min(a.size(), b.size());
  int order = std::memcmp(a.data(), b.data(), common);
  return order < 0 || (order == 0 && a.size() < b.size());
}

namespace {

// Puts the persons in a new order in place: position p takes the person
// that stood at from[p]. Each cycle of the order is followed once.
void Reorder(std::vector<Person>& persons, std::vector<std::size_t> from) {
  for (std::size_t start = 0; start < persons.size(); ++start) {
    if (from[start] == start) continue;
    Person held = std::move(persons[start]);
    std::size_t at = start;
    while (from[at] != start) {
      std::size_t next = from[at];
      persons[at] = std::move(persons[next]);
      from[at] = at;
      at = next;
    }
    persons[at] = std::move(held);
    from[at] = at;
  }
}

}  // namespace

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
  Reorder(persons, std::move(order));
}

namespace {

// Where a key stands among all keys: equal keys have equal ranks, and a
// smaller key a smaller rank.
using Rank = std::uint32_t;

std::vector<FixedSortKey> FixedSortKeys(const std::vector<Person>& persons, bool bySurname) {
  std::vector<FixedSortKey> keys;
  keys.reserve(persons.size());
  for (const Person& person : persons) keys.emplace_back(MakeKeyText(person, bySurname));
  return keys;
}

std::vector<Rank> Ranks(const std::vector<FixedSortKey>& keys) {
  std::vector<std::size_t> order(keys.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  std::vector<Rank> ranks(keys.size());
  Rank rank = 0;
  for (std::size_t k = 0; k < order.size(); ++k) {
    if (k > 0 && keys[order[k - 1]] < keys[order[k]]) ++rank;
    ranks[order[k]] = rank;
  }
  return ranks;
}

// The highest and the lowest rank in ranges of positions, a tree of them
// over the whole table, so that a scan of the quicksort can pass a long
// stretch that holds nothing it stops at in a few steps.
class RankTree {
 public:
  explicit RankTree(const std::vector<Rank>& ranks) {
    while (leaves_ < ranks.size()) leaves_ *= 2;
    highest_.assign(2 * leaves_, 0);
    lowest_.assign(2 * leaves_, UINT32_MAX);
    std::copy(ranks.begin(), ranks.end(), highest_.begin() + Index(leaves_));
    std::copy(ranks.begin(), ranks.end(), lowest_.begin() + Index(leaves_));
    for (std::size_t node = leaves_ - 1; node >= 1; --node) Recount(node);
  }

  void Set(int position, Rank rank) {
    std::size_t node = leaves_ + static_cast<std::size_t>(position);
    highest_[node] = lowest_[node] = rank;
    node /= 2;
    while (node >= 1 && Recount(node)) node /= 2;
  }

  // FirstAbove() is the first position from `from` up to before `to` whose
  // rank is above `pivot`, or `to`.
  int FirstAbove(Rank pivot, int from, int to) const {
    std::array<std::size_t, 64> right{};
    std::size_t rights = 0;
    for (std::size_t l = Leaf(from), r = Leaf(to); l < r; l /= 2, r /= 2) {
      if (l % 2 == 1) {
        if (highest_[l] > pivot) return FirstAboveIn(l, pivot);
        ++l;
      }
      if (r % 2 == 1) right[rights++] = --r;
    }
    while (rights > 0) {
      std::size_t node = right[--rights];
      if (highest_[node] > pivot) return FirstAboveIn(node, pivot);
    }
    return to;
  }

  // LastBelow() is the last position after `from` up to `to` whose rank is
  // below `pivot`, or `from`.
  int LastBelow(Rank pivot, int from, int to) const {
    std::array<std::size_t, 64> left{};
    std::size_t lefts = 0;
    for (std::size_t l = Leaf(from + 1), r = Leaf(to + 1); l < r; l /= 2, r /= 2) {
      if (r % 2 == 1) {
        if (lowest_[--r] < pivot) return LastBelowIn(r, pivot);
      }
      if (l % 2 == 1) left[lefts++] = l++;
    }
    while (lefts > 0) {
      std::size_t node = left[--lefts];
      if (lowest_[node] < pivot) return LastBelowIn(node, pivot);
    }
    return from;
  }

 private:
  static std::ptrdiff_t Index(std::size_t node) { return static_cast<std::ptrdiff_t>(node); }
  std::size_t Leaf(int position) const { return leaves_ + static_cast<std::size_t>(position); }
  int Position(std::size_t leaf) const { return static_cast<int>(leaf - leaves_); }

  // Recount() takes a node's bounds from its children; false when they
  // stayed as they were, and so did those of every node above it.
  bool Recount(std::size_t node) {
    Rank highest = std::max(highest_[2 * node], highest_[2 * node + 1]);
    Rank lowest = std::min(lowest_[2 * node], lowest_[2 * node + 1]);
    if (highest == highest_[node] && lowest == lowest_[node]) return false;
    highest_[node] = highest;
    lowest_[node] = lowest;
    return true;
  }

  int FirstAboveIn(std::size_t node, Rank pivot) const {
    while (node < leaves_) node = highest_[2 * node] > pivot ? 2 * node : 2 * node + 1;
    return Position(node);
  }

  int LastBelowIn(std::size_t node, Rank pivot) const {
    while (node < leaves_) node = lowest_[2 * node + 1] < pivot ? 2 * node + 1 : 2 * node;
    return Position(node);
  }

  std::size_t leaves_ = 1;
  std::vector<Rank> highest_;  // node 1 is the root, node n has 2n and 2n + 1 below it
  std::vector<Rank> lowest_;
};

// The text program's quicksort: the last key of a range is its pivot, a
// scan from the left stops at a greater key and one from the right at a
// smaller one, the two are exchanged until the scans meet, and the pivot
// goes where they met. A long scan is answered by the tree, so that a
// partition costs its exchanges rather than its length: a table nearly in
// order or in reverse order, where the scans run to the end again and
// again, sorts in n log n rather than n squared, and into the same order.
class TextQuickSort {
 public:
  explicit TextQuickSort(std::vector<Rank> ranks)
      : ranks_(std::move(ranks)), from_(ranks_.size()), tree_(ranks_) {
    std::iota(from_.begin(), from_.end(), 0);
  }

  void Sort(int lo, int hi) {
    // The ranges apart sort apart, so the order they are done in does not
    // matter; the smaller first keeps the stack short.
    while (lo < hi) {
      int middle = Partition(lo, hi);
      if (middle - lo < hi - middle) {
        Sort(lo, middle - 1);
        lo = middle + 1;
      } else {
        Sort(middle + 1, hi);
        hi = middle - 1;
      }
    }
  }

  // Order() is, for each position, where its person stood before the sort.
  std::vector<std::size_t> Order() && { return std::move(from_); }

 private:
  // A scan takes this many steps by hand before it asks the tree: in a
  // table in no order it mostly stops within them.
  static constexpr int HandSteps = 8;

  int Partition(int lo, int hi) {
    const Rank pivot = RankAt(hi);
    int i = lo;
    int j = hi;
    while (i < j) {
      i = FirstAbove(pivot, i, j);
      j = LastBelow(pivot, i, j);
      if (i < j) Exchange(i, j);
    }
    Exchange(i, hi);
    return i;
  }

  // ScanUp() is the first position from `from` to before `to` whose rank is
  // above the pivot, or `to`; ScanDown() the last after `from` up to `to`
  // whose rank is below it, or `from`.
  int ScanUp(Rank pivot, int from, int to) const {
    while (from < to && RankAt(from) <= pivot) ++from;
    return from;
  }
  int ScanDown(Rank pivot, int from, int to) const {
    while (to > from && RankAt(to) >= pivot) --to;
    return to;
  }

  int FirstAbove(Rank pivot, int from, int to) const {
    int byHand = ScanUp(pivot, from, std::min(to, from + HandSteps));
    if (byHand < to && RankAt(byHand) > pivot) return byHand;
    return byHand == to ? to : tree_.FirstAbove(pivot, byHand, to);
  }
  int LastBelow(Rank pivot, int from, int to) const {
    int byHand = ScanDown(pivot, std::max(from, to - HandSteps), to);
    if (byHand > from && RankAt(byHand) < pivot) return byHand;
    return byHand == from ? from : tree_.LastBelow(pivot, from, byHand);
  }

  Rank RankAt(int position) const { return ranks_[static_cast<std::size_t>(position)]; }

  void Exchange(int a, int b) {
    if (a == b) return;
    std::swap(ranks_[static_cast<std::size_t>(a)], ranks_[static_cast<std::size_t>(b)]);
    std::swap(from_[static_cast<std::size_t>(a)], from_[static_cast<std::size_t>(b)]);
    tree_.Set(a, RankAt(a));
    tree_.Set(b, RankAt(b));
  }

  std::vector<Rank> ranks_;
  std::vector<std::size_t> from_;
  RankTree tree_;
};

}  // namespace

void QuickSortBySortKeys(Directory& directory, bool bySurname) {
  std::vector<Person>& persons = directory.Persons();
  std::vector<FixedSortKey> keys = FixedSortKeys(persons, bySurname);
  // Keys that never go down make every pivot the greatest key of its range,
  // so the quicksort moves nothing: the file as the program saved it.
  if (std::is_sorted(keys.begin(), keys.end())) return;
  TextQuickSort sort(Ranks(keys));
  sort.Sort(0, static_cast<int>(persons.size()) - 1);
  Reorder(persons, std::move(sort).Order());
}

bool TextSortOrder::SwitchToSurnameOrder(Directory& directory) { return SwitchTo(true, directory); }

bool TextSortOrder::SwitchToFirstNamesOrder(Directory& directory) {
  return SwitchTo(false, directory);
}

void TextSortOrder::SortAgain(Directory& directory) const {
  QuickSortBySortKeys(directory, by_surname_);
}

bool TextSortOrder::SwitchTo(bool bySurname, Directory& directory) {
  if (by_surname_ == bySurname) return false;
  by_surname_ = bySurname;
  SortAgain(directory);
  return true;
}

}  // namespace tellora
