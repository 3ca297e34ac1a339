#pragma once

#include <string>
#include <string_view>

#include "windows/classlib/window.h"

namespace tellora::classlib {

// The object of an edit box of a dialog template. Its text is field bytes,
// shown in the code page.
class TEdit : public TWindow {
 public:
  // A text limit of n lets the box take at most n - 1 field bytes (a line
  // break is two), refusing more with a beep; 0 leaves it as large as the
  // box allows.
  TEdit(TWindow* parent, int id, int textLimit = 0);

  // SetText() sets the whole text; the box reports it as a change.
  void SetText(std::string_view bytes);
  // GetText() reads the text into a buffer of bufferSize bytes: at most
  // bufferSize - 1 bytes of it.
  std::string GetText(int bufferSize) const;

  // TextLimit() is the limit the box was made with.
  int TextLimit() const { return text_limit_; }

 private:
  int text_limit_;
};

}  // namespace tellora::classlib
