#pragma once

#include "core/directory.h"
#include "core/person.h"
#include "windows/classlib/command_enabler.h"
#include "windows/classlib/dialog.h"
#include "windows/classlib/edit.h"
#include "windows/classlib/list_box.h"

namespace tellora {

// The main window's client: the name list, the selected person's four
// boxes, and the handlers of the menu commands. Every change typed into a
// box goes straight into the selected person.
class TMainDialog : public classlib::TDialog {
 public:
  TMainDialog(classlib::TWindow* parent, Directory& directory);

 protected:
  void SetupWindow() override;

 private:
  void ShowSelectedPerson();
  void SaveAddress();
  void SavePhone();
  void SaveEMail();
  void SaveComments();
  void FillNameList();
  void ToggleSortOrder();
  void ResortNameList();

  void ExitProgram();
  void AddName();
  void RemoveName();
  void UpdateSortItem(classlib::TCommandEnabler& enabler);
  void ShowAbout();

  // SaveField() writes a box's text, at most 255 bytes, into the selected person.
  void SaveField(const classlib::TEdit& edit, Field field);
  // Warn() beeps, then shows a message box with these buttons and the
  // exclamation icon, and gives the answer.
  int Warn(const char* text, const char* caption, unsigned buttons);
  // RunWithMainWindowDisabled() runs a modal dialog with the frame disabled,
  // so no command changes the directory underneath it.
  int RunWithMainWindowDisabled(classlib::TDialog& dialog);
  bool HoldsSelection(int index) const { return index >= 0 && index < directory_.Count(); }

  classlib::TListBox* NameList;
  classlib::TEdit* AddressEdit;
  classlib::TEdit* PhoneEdit;
  classlib::TEdit* EMailEdit;
  classlib::TEdit* CommentsEdit;
  bool SortBySurname = true;
  Directory& directory_;
};

}  // namespace tellora
