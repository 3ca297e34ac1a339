/*
 * Keeps the name list, the four boxes and the directory in step through one shared number: the
 * list's selected index is used directly as the index into directory_. Choosing a name fills the
 * boxes from that person, and a change in a box is written straight back, without a separate save
 * step. Adding, removing and toggling the order go through ResortNameList(), which sorts the
 * directory, rebuilds the list to match and selects a person again.
 */
#include "windows/app/main_dialog.h"

#include <string>

#include "core/sort_order.h"
#include "windows/app/add_dlg.h"
#include "windows/classlib/frame_window.h"
#include "windows/classlib/message_box.h"
#include "windows/resources/dialogs.h"

namespace tellora {

using namespace classlib;
using namespace resources;

namespace {

// Each box takes what a field of the file keeps, 255 bytes, and its text is
// read into a buffer of that and the end.
constexpr int FieldBuffer = MaxFieldBytes + 1;

}  // namespace

TMainDialog::TMainDialog(TWindow* parent, Directory& directory)
    : TDialog(parent, MainDialog),
      NameList(new TListBox(this, IDC_NAMELIST)),
      AddressEdit(new TEdit(this, IDC_ADDRESS, FieldBuffer)),
      PhoneEdit(new TEdit(this, IDC_PHONE, FieldBuffer)),
      EMailEdit(new TEdit(this, IDC_EMAIL, FieldBuffer)),
      CommentsEdit(new TEdit(this, IDC_COMMENTS, FieldBuffer)),
      directory_(directory) {
  static const ResponseEntry<TMainDialog> Responses[] = {
      {Msg::Command, CM_FILEEXIT, &TMainDialog::ExitProgram},
      {Msg::Command, CM_ADDNAME, &TMainDialog::AddName},
      {Msg::Command, CM_REMOVENAME, &TMainDialog::RemoveName},
      {Msg::Command, CM_SORTORDER, &TMainDialog::ToggleSortOrder},
      {Msg::CommandEnable, CM_SORTORDER, &TMainDialog::UpdateSortItem},
      {Msg::Command, CM_ABOUT, &TMainDialog::ShowAbout},
      {Msg::ListSelChange, IDC_NAMELIST, &TMainDialog::ShowSelectedPerson},
      {Msg::EditChange, IDC_ADDRESS, &TMainDialog::SaveAddress},
      {Msg::EditChange, IDC_PHONE, &TMainDialog::SavePhone},
      {Msg::EditChange, IDC_EMAIL, &TMainDialog::SaveEMail},
      {Msg::EditChange, IDC_COMMENTS, &TMainDialog::SaveComments},
  };
  SetResponseTable(this, Responses);
}

void TMainDialog::SetupWindow() {
  TDialog::SetupWindow();
  // Loading has sorted the directory by surname already.
  FillNameList();
  NameList->SetSelIndex(0);
  ShowSelectedPerson();
}

void TMainDialog::ShowSelectedPerson() {
  const int selected = NameList->GetSelIndex();
  // Without a valid selection the boxes keep the text they have.
  if (!HoldsSelection(selected)) return;
  // Each SetText reports a change that saves the box back into this same
  // person, so the selection is set before any text.
  AddressEdit->SetText(directory_[selected].Address);
  PhoneEdit->SetText(directory_[selected].Phone);
  EMailEdit->SetText(directory_[selected].EMail);
  CommentsEdit->SetText(directory_[selected].Comments);
}

void TMainDialog::SaveField(const TEdit& edit, Field field) {
  std::string text = edit.GetText(FieldBuffer);
  const int selected = NameList->GetSelIndex();
  // With no valid selection the text is dropped, since directory_ has no person at that index.
  if (HoldsSelection(selected)) directory_[selected].FieldText(field) = std::move(text);
}

void TMainDialog::SaveAddress() { SaveField(*AddressEdit, Field::Address); }
void TMainDialog::SavePhone() { SaveField(*PhoneEdit, Field::Phone); }
void TMainDialog::SaveEMail() { SaveField(*EMailEdit, Field::EMail); }
void TMainDialog::SaveComments() { SaveField(*CommentsEdit, Field::Comments); }

// Adds the entries in directory order and clears nothing, so a refill needs ClearList() first.
// Entry i must stand for directory_[i], because the handlers use the selected index that way.
void TMainDialog::FillNameList() {
  for (const Person& person : directory_.Persons()) {
    NameList->AddString(ListKey(person, SortBySurname));
  }
}

void TMainDialog::ToggleSortOrder() {
  // Flipped before the re-sort, which builds both the key to look for and the new entries from
  // this flag.
  SortBySurname = !SortBySurname;
  ResortNameList();
}

void TMainDialog::ResortNameList() {
  int selected = NameList->GetSelIndex();
  if (!HoldsSelection(selected)) selected = 0;
  // The key is taken before the sort, while the index still points at the selected person, and in
  // the form of the new order, so that FindExactText() can match it among the rebuilt entries.
  const std::string key = ListKey(directory_[selected], SortBySurname);
  SortByListKeys(directory_, SortBySurname);
  NameList->ClearList();
  FillNameList();
  NameList->SetSelIndex(NameList->FindExactText(key));
  ShowSelectedPerson();
}

void TMainDialog::ExitProgram() { CloseWindow(IDCANCEL); }

void TMainDialog::AddName() {
  if (directory_.IsFull()) {
    const std::string text =
        "No room for any more people\nThere is a limit of " + std::to_string(DirectoryCapacity);
    Warn(text.c_str(), "Add Name", MB_OK);
    return;
  }
  TAddDlg dialog(nullptr);
  // Any answer but IDCANCEL adds a person, even with both names left empty.
  if (RunWithMainWindowDisabled(dialog) == IDCANCEL) return;
  Person person;
  person.Surname = dialog.SurnameText;
  person.FirstNames = dialog.FirstNamesText;
  // The key has to be built before Append(), because person is moved from there.
  const std::string key = ListKey(person, SortBySurname);
  directory_.Append(std::move(person));
  // This re-sort goes by the earlier selection, so the new person has to be selected afterwards.
  ResortNameList();
  // The first entry of exactly this key: the new person, or an earlier one
  // of the same names.
  NameList->SetSelIndex(NameList->FindExactText(key));
  ShowSelectedPerson();
}

void TMainDialog::RemoveName() {
  if (Warn("Really delete this person?", "Remove Name", MB_YESNO) == IDNO) return;
  const int selected = NameList->GetSelIndex();
  if (!HoldsSelection(selected)) {
    Warn("Invalid name selection", "Remove Name", MB_OK);
    return;
  }
  // At least one person stays, so slot 0, which ResortNameList() falls back to, still exists after
  // a removal.
  if (directory_.Count() == 1) {
    Warn("Can't delete last name in tellora!", "Remove Name", MB_OK);
    return;
  }
  directory_.Remove(selected);
  // The list still shows the old entries; selecting entry 0 makes the
  // re-sort keep whoever now stands in directory slot 0.
  NameList->SetSelIndex(0);
  ResortNameList();
}

void TMainDialog::UpdateSortItem(TCommandEnabler& enabler) {
  // The item names the order a click would bring, not the present one: while sorted by surname, it
  // offers first names.
  enabler.SetText(SortBySurname ? "&Sort by first names" : "&Sort by surname");
}

void TMainDialog::ShowAbout() {
  TDialog about(nullptr, AboutDialog);
  RunWithMainWindowDisabled(about);
}

int TMainDialog::Warn(const char* text, const char* caption, unsigned buttons) {
  MessageBeep(MB_ICONEXCLAMATION);
  return MessageBox(text, caption, buttons | MB_ICONEXCLAMATION);
}

int TMainDialog::RunWithMainWindowDisabled(TDialog& dialog) {
  TWindow* frame = GetFrame();
  if (frame != nullptr) frame->EnableWindow(false);
  int result = dialog.Execute();
  if (frame != nullptr) frame->EnableWindow(true);
  return result;
}

}  // namespace tellora
