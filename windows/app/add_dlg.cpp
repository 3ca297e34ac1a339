/*
 * Copies each name box into a public string whenever its text changes, so a caller can read both
 * names after the dialog has run.
 */
#include "windows/app/add_dlg.h"

#include "windows/resources/dialogs.h"

namespace tellora {

using namespace classlib;
using namespace resources;

namespace {

// Each name box takes 19 characters: its limit and its capture buffer.
constexpr int NameBuffer = 20;

}  // namespace

TAddDlg::TAddDlg(TWindow* parent)
    : TDialog(parent, AddNameDialog),
      FirstNameEdit(new TEdit(this, IDC_FIRSTNAME, NameBuffer)),
      SurnameEdit(new TEdit(this, IDC_SURNAME, NameBuffer)) {
  static const ResponseEntry<TAddDlg> Responses[] = {
      {Msg::EditChange, IDC_FIRSTNAME, &TAddDlg::CaptureFirstNames},
      {Msg::EditChange, IDC_SURNAME, &TAddDlg::CaptureSurname},
  };
  // The table is static, so one copy serves every dialog; `this` says which dialog's handlers to
  // call.
  SetResponseTable(this, Responses);
}

void TAddDlg::CaptureFirstNames() { FirstNamesText = FirstNameEdit->GetText(NameBuffer); }
void TAddDlg::CaptureSurname() { SurnameText = SurnameEdit->GetText(NameBuffer); }

}  // namespace tellora
