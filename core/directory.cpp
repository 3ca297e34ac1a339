/*
 * Element access and removal turn a position into a vector index through one assert, which checks
 * nothing under NDEBUG, so callers must pass positions in use.
 */
#include "core/directory.h"

#include <cassert>
#include <utility>

namespace tellora {

bool Directory::HoldsPosition(int position) const { return position >= 0 && position < Count(); }

std::size_t Directory::Slot(int position) const {
  assert(HoldsPosition(position));
  return static_cast<std::size_t>(position);
}

Person& Directory::operator[](int position) { return persons_[Slot(position)]; }

const Person& Directory::operator[](int position) const { return persons_[Slot(position)]; }

bool Directory::Append(Person person) {
  if (IsFull()) return false;
  persons_.push_back(std::move(person));
  return true;
}

void Directory::Remove(int position) {
  std::size_t slot = Slot(position);
  // The last person is not moved onto itself; removing position 1 of 4 moves the person at 3
  // there.
  if (slot + 1 != persons_.size()) persons_[slot] = std::move(persons_.back());
  persons_.pop_back();
}

}  // namespace tellora
