#pragma once

class QAction;

namespace tellora::classlib {

// The question asked about one command just before its menu opens: a
// handler may enable or grey it and set its text.
class TCommandEnabler {
 public:
  explicit TCommandEnabler(int id) : id_(id) {}
  virtual ~TCommandEnabler() = default;

  // GetId() is the command asked about.
  int GetId() const { return id_; }
  // Enable() enables or greys the command and marks the question answered.
  virtual void Enable(bool enable = true);
  // SetText() gives the command's item a new text ('&' marks the mnemonic).
  virtual void SetText(const char* text) = 0;

  // WasAnswered() tells whether a handler called Enable(), IsEnabled() what it chose.
  bool WasAnswered() const { return answered_; }
  bool IsEnabled() const { return enabled_; }

 private:
  int id_;
  bool answered_ = false;
  bool enabled_ = false;
};

// The enabler of a menu item.
class TMenuItemEnabler : public TCommandEnabler {
 public:
  TMenuItemEnabler(int id, QAction* item) : TCommandEnabler(id), item_(item) {}
  void SetText(const char* text) override;

 private:
  QAction* item_;
};

}  // namespace tellora::classlib
