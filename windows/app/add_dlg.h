#pragma once

#include <string>

#include "windows/classlib/dialog.h"
#include "windows/classlib/edit.h"

namespace tellora {

// The Add Name dialog: a first name and a surname of at most 19
// characters each, kept in step with their boxes.
class TAddDlg : public classlib::TDialog {
 public:
  explicit TAddDlg(classlib::TWindow* parent);

  // The boxes' last texts; empty until the user types.
  std::string SurnameText;
  std::string FirstNamesText;

 private:
  void CaptureFirstNames();
  void CaptureSurname();

  classlib::TEdit* FirstNameEdit;
  classlib::TEdit* SurnameEdit;
};

}  // namespace tellora
