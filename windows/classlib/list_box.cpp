/*
 * Keeps each entry twice: as bytes in entries_, which counting and searching use, and as text in
 * the Qt list, which alone holds the selection. Adding and clearing change both in the same order,
 * so an index means the same entry in either. Without a widget, entries still collect and can be
 * searched, but nothing can be selected.
 */
#include "windows/classlib/list_box.h"

#include "windows/classlib/qt_widgets.h"

namespace tellora::classlib {

namespace {

bool BeginsWithAnyCase(std::string_view text, std::string_view prefix) {
  if (prefix.size() > text.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (CapitalOf(static_cast<unsigned char>(text[i])) !=
        CapitalOf(static_cast<unsigned char>(prefix[i])))
      return false;
  }
  return true;
}

// The cast is unchecked, so the window's widget must be a ListBoxWidget; null stays null, and
// callers test for it.
ListBoxWidget* ListOf(const TWindow& window) {
  return static_cast<ListBoxWidget*>(window.Widget());
}

}  // namespace

TListBox::TListBox(TWindow* parent, int id) : TWindow(parent, id) {}

int TListBox::AddString(std::string_view bytes) {
  entries_.emplace_back(bytes);
  if (ListBoxWidget* list = ListOf(*this)) {
    list->Quietly([&] { list->addItem(TextOfBytes(bytes, Lines::Single)); });
  }
  return GetCount() - 1;
}

void TListBox::ClearList() {
  entries_.clear();
  if (ListBoxWidget* list = ListOf(*this)) list->Quietly([list] { list->clear(); });
}

int TListBox::GetSelIndex() const {
  ListBoxWidget* list = ListOf(*this);
  return list != nullptr ? list->currentRow() : -1;
}

int TListBox::SetSelIndex(int index) {
  ListBoxWidget* list = ListOf(*this);
  if (list == nullptr || index < -1 || index >= GetCount()) return -1;
  list->SetRowQuietly(index);
  return index;
}

int TListBox::FindString(int startIndex, std::string_view prefix) const {
  const int count = GetCount();
  if (startIndex < -1 || startIndex >= count) startIndex = -1;
  for (int step = 1; step <= count; ++step) {
    // Wraps round so that startIndex itself comes last: with 3 entries and startIndex 1, the order
    // is 2, 0, 1. An empty list never gets here, so count is not zero.
    int index = (startIndex + step) % count;
    if (BeginsWithAnyCase(entries_[index], prefix)) return index;
  }
  return -1;
}

int TListBox::FindExactText(std::string_view text) const {
  const int first = FindString(-1, text);
  for (int index = first; index >= 0;) {
    if (entries_[index] == text) return index;
    index = FindString(index, text);
    // Back at the first match, the search has gone full circle; a sole match returns itself and
    // stops here too.
    if (index == first) break;
  }
  return -1;
}

}  // namespace tellora::classlib
