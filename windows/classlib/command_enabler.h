#pragma once

class QAction;

namespace tellora::classlib {

// The question asked about one command just before its menu opens: a
// handler may set the text of its item.
class TCommandEnabler {
 public:
  virtual ~TCommandEnabler() = default;

  // SetText() gives the command's item a new text ('&' marks the mnemonic).
  virtual void SetText(const char* text) = 0;
};

// The enabler of a menu item.
class TMenuItemEnabler : public TCommandEnabler {
 public:
  explicit TMenuItemEnabler(QAction* item) : item_(item) {}
  void SetText(const char* text) override;

 private:
  QAction* item_;
};

}  // namespace tellora::classlib
