#include "textmode/program/remove_screen.h"

#include "core/person.h"
#include "textmode/program/popup_box.h"

namespace tellora::textmode {

namespace {

constexpr BoxShape RemoveBox = {
    20, 9, 61, 18, SingleLines, White, LightGrey, {33, 10, "REMOVE  PERSON"}, 11,
};

constexpr PlacedText RemoveLines[] = {
    {25, 13, "Are you sure?"},
    {25, 15, "(Y) Yes"},
    {25, 16, "(N) No"},
};

// Only Y and N answer, in either case.
int ReadAnswer(TextScreen& screen) {
  for (;;) {
    int ch = UpperCaseAscii(ReadCharacterKey(screen));
    if (ch == 'Y' || ch == 'N') return ch;
  }
}

void RemoveSelected(ProgramState& state) {
  // The last person takes the removed one's place; the sort after puts the
  // table back in order.
  state.Directory.Remove(state.Selected);
  if (state.Selected > state.Count()) {
    state.Selected = state.Count();
    if (state.Top > state.Selected) state.Top = state.Selected;
    if (state.Top == 0) state.Top = 1;
  }
  state.SortOrder.SortAgain(state.Directory.Table());
  state.LastDrawn = -1;
}

}  // namespace

void RemovePerson(Program& program) {
  ProgramState& state = program.State;
  TextScreen& screen = program.Screen;
  if (state.Selected < 1) return;
  // Takes the main menu away when run from it (the popups' buffer: navigation.cpp).
  screen.RestoreScreen();
  DrawBox(screen, RemoveBox);
  screen.SetForeground(Black);
  WriteAll(screen, RemoveLines);
  if (ReadAnswer(screen) == 'Y') RemoveSelected(state);
}

}  // namespace tellora::textmode
