#include "classlib/edit.h"

#include "classlib/qt_widgets.h"

namespace tellora::classlib {

TEdit::TEdit(TWindow* parent, int id, int textLimit)
    : TWindow(parent, id), text_limit_(textLimit) {}

void TEdit::SetText(std::string_view bytes) {
  auto* box = dynamic_cast<EditBox*>(Widget());
  if (box != nullptr) box->SetText(TextOfBytes(bytes, box->LineKind()));
}

std::string TEdit::GetText(int bufferSize) const {
  auto* box = dynamic_cast<EditBox*>(Widget());
  if (box == nullptr || bufferSize <= 0) return {};
  std::string bytes = BytesOfText(box->Text(), box->LineKind());
  if (bytes.size() > static_cast<std::size_t>(bufferSize - 1)) bytes.resize(bufferSize - 1);
  return bytes;
}

}  // namespace tellora::classlib
