#include "textmode/program/navigation.h"

#include "textmode/program/add_screen.h"
#include "textmode/program/help_screen.h"
#include "textmode/program/main_menu.h"
#include "textmode/program/main_screen_layout.h"
#include "textmode/program/name_list_pane.h"
#include "textmode/program/remove_screen.h"
#include "textmode/screen/keys.h"

namespace tellora::textmode {

namespace {

// The popups share the screen's one save buffer, and saves do not nest.
// CommandKey() saves the main screen before a popup and puts it back after
// it, then draws the list again when the popup may have changed it. The
// main menu runs the add and remove screens inside its own turn: they
// begin by putting back that same copy, which takes the menu box away,
// and leave it for the restore here. The letter search's not-found box,
// reached only from the list and never inside a popup, saves and restores
// on its own.
struct PopupCommand {
  int Code;
  void (*Run)(Program&);
  bool RedrawList;
};
constexpr PopupCommand PopupCommands[] = {
    {ScanF10, RunMainMenu, true},
    {ScanIns, AddPerson, true},
    {ScanDel, RemovePerson, true},
    {ScanF1, ShowHelp, false},
};

}  // namespace

void NextField(ProgramState& state) {
  state.ActiveField = state.ActiveField == ScreenField::Comments
                          ? ScreenField::NameList
                          : static_cast<ScreenField>(static_cast<int>(state.ActiveField) + 1);
}

void BringIntoView(ProgramState& state) {
  if (state.Selected < state.Top) state.Top = state.Selected;
  while (state.Top + ListRows <= state.Selected) ++state.Top;
}

void CommandKey(Program& program, int code) {
  if (code == ScanAltX) {
    program.State.QuitRequested = true;
    return;
  }
  for (const PopupCommand& command : PopupCommands) {
    if (command.Code != code) continue;
    program.Screen.SaveScreen();
    command.Run(program);
    program.Screen.RestoreScreen();
    if (command.RedrawList) ShowList(program);
    return;
  }
}

}  // namespace tellora::textmode
