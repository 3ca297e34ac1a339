/*
 * Passes field bytes to and from the bound edit widget, converting by its line kind. Without such
 * a widget SetText() does nothing and GetText() gives an empty string.
 */
#include "windows/classlib/edit.h"

#include "windows/classlib/qt_widgets.h"

namespace tellora::classlib {

namespace {

EditBox* BoxOf(const TWindow& window) { return dynamic_cast<EditBox*>(window.Widget()); }

}  // namespace

TEdit::TEdit(TWindow* parent, int id, int textLimit)
    : TWindow(parent, id), text_limit_(textLimit) {}

void TEdit::SetText(std::string_view bytes) {
  if (EditBox* box = BoxOf(*this)) box->SetText(TextOfBytes(bytes, box->LineKind()));
}

std::string TEdit::GetText(int bufferSize) const {
  EditBox* box = BoxOf(*this);
  if (box == nullptr || bufferSize <= 0) return {};
  std::string bytes = BytesOfText(box->Text(), box->LineKind());
  // A bufferSize of 5 returns at most 4 bytes.
  if (bytes.size() > static_cast<std::size_t>(bufferSize - 1)) bytes.resize(bufferSize - 1);
  return bytes;
}

}  // namespace tellora::classlib
