/*
 * Shows the main menu and runs the command whose character is typed, looked up in MenuCommands.
 * The sort and quit commands only change the program state, while adding and removing a person run
 * their own screens. After any command the menu returns to its caller, which restores the screen
 * and redraws the list.
 */
#include "textmode/program/main_menu.h"

#include "textmode/program/add_screen.h"
#include "textmode/program/popup_box.h"
#include "textmode/program/remove_screen.h"
#include "textmode/screen/keys.h"

namespace tellora::textmode {

namespace {

constexpr BoxShape MenuBox = {
    20, 6, 61, 19, SingleLines, White, LightGrey, {35, 7, "MAIN  MENU"}, 8,
};

constexpr PlacedText MenuLines[] = {
    {25, 10, "1...Sort by surname"},
    {25, 11, "2...Sort by first name"},
    {25, 12, "3...Add new person"},
    {25, 13, "4...Remove selected person"},
    {25, 14, "5...Quit program & save"},
    {23, 15, "ESC...Return to tellora"},
    {23, 17, "Press the key next to your selection"},
};

void SortBySurnameCommand(Program& program) {
  ProgramState& state = program.State;
  // Selected keeps its number, so ShowList() would take the pane as already drawn; -1 matches no
  // person and forces the redraw.
  if (state.SortOrder.SwitchToSurnameOrder(state.Directory.Table())) state.LastDrawn = -1;
}

void SortByFirstNamesCommand(Program& program) {
  ProgramState& state = program.State;
  if (state.SortOrder.SwitchToFirstNamesOrder(state.Directory.Table())) state.LastDrawn = -1;
}

void QuitCommand(Program& program) { program.State.QuitRequested = true; }

// Esc needs an entry of its own so that it leaves the loop like the other commands.
void ReturnCommand(Program&) {}

struct MenuCommand {
  int Character;
  void (*Run)(Program&);
};
constexpr MenuCommand MenuCommands[] = {
    {'1', SortBySurnameCommand},
    {'2', SortByFirstNamesCommand},
    {'3', AddPerson},
    {'4', RemovePerson},
    {'5', QuitCommand},
    {KeyEsc, ReturnCommand},
};

}  // namespace

void RunMainMenu(Program& program) {
  TextScreen& screen = program.Screen;
  DrawBox(screen, MenuBox);
  screen.SetForeground(Black);
  WriteAll(screen, MenuLines);
  for (;;) {
    // No extended key chooses a command, not even one whose scan code is
    // a digit.
    int ch = ReadCharacterKey(screen);
    for (const MenuCommand& command : MenuCommands) {
      // A character that matches no entry is dropped and the loop waits for another.
      if (command.Character != ch) continue;
      command.Run(program);
      return;
    }
  }
}

}  // namespace tellora::textmode
