#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "windows/classlib/window.h"

namespace tellora::classlib {

// The object of a list box of a dialog template: one selection, entries in
// the order they were added. Setting the selection from the program sends
// no selection change; the user's choice by mouse or keys does.
class TListBox : public TWindow {
 public:
  TListBox(TWindow* parent, int id);

  // AddString() appends an entry and gives its index.
  int AddString(std::string_view bytes);
  // ClearList() removes every entry.
  void ClearList();
  // GetCount() is the number of entries.
  int GetCount() const { return static_cast<int>(entries_.size()); }
  // GetSelIndex() is the selected index, -1 when nothing is selected.
  int GetSelIndex() const;
  // SetSelIndex() selects an entry (-1: none) and gives the index, or -1
  // when it is out of range.
  int SetSelIndex(int index);
  // FindString() searches the entries after startIndex, then from the top,
  // for the first whose text begins with prefix in any case; -1 when none.
  // A startIndex of -1 searches from the top.
  int FindString(int startIndex, std::string_view prefix) const;
  // FindExactText() is the first entry, in list order, of those the prefix
  // search finds, whose whole text equals text byte for byte; -1 when none.
  int FindExactText(std::string_view text) const;

 private:
  std::vector<std::string> entries_;
};

}  // namespace tellora::classlib
