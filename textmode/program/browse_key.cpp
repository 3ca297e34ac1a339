/*
 * Turns one key of the name list into a new Selected and Top, a letter search, a change of field
 * or a popup command. The moves draw nothing themselves: they only change the state, which
 * ShowList() later compares with LastDrawn.
 */
#include "textmode/program/browse_key.h"

#include <algorithm>

#include "core/person.h"
#include "textmode/program/letter_search.h"
#include "textmode/program/main_screen_layout.h"
#include "textmode/program/navigation.h"
#include "textmode/program/screen_conventions.h"
#include "textmode/screen/keys.h"

namespace tellora::textmode {

namespace {

void MoveHome(ProgramState& state) {
  state.Top = 1;
  state.Selected = 1;
}

void MoveEnd(ProgramState& state) {
  state.Selected = state.Count();
  // With 25 persons and ten rows Top becomes 16, so the last page is full; with six persons max()
  // holds it at 1.
  state.Top = std::max(state.Count() - (ListRows - 1), 1);
}

}  // namespace

void BrowseKey(Program& program) {
  ProgramState& state = program.State;
  int ch = program.Screen.ReadKey();
  // An empty directory must not reach the moves: MoveUp() would set Selected to 1 with nobody
  // there.
  if (state.Count() == 0) {
    if (ch == 0) CommandKey(program, program.Screen.ReadKey());
    return;
  }
  if (ch == KeyTab) {
    NextField(state);
  } else if (ch == 0) {
    int code = program.Screen.ReadKey();
    switch (code) {
      case ScanUp: MoveUp(state, 1); break;
      case ScanDown: MoveDown(state, 1); break;
      case ScanPgUp: MoveUp(state, ListRows); break;
      case ScanPgDn: MoveDown(state, ListRows); break;
      case ScanHome: MoveHome(state); break;
      case ScanEnd: MoveEnd(state); break;
      default: break;
    }
    CommandKey(program, code);
  } else {
    int letter = UpperCaseAscii(ch);
    if (letter >= 'A' && letter <= 'Z') LetterSearch(program, ch);
  }
}

void MoveDown(ProgramState& state, int n) {
  state.Selected = std::min(state.Selected + n, state.Count());
  BringIntoView(state);
}

void MoveUp(ProgramState& state, int n) {
  state.Selected = std::max(state.Selected - n, 1);
  BringIntoView(state);
}

}  // namespace tellora::textmode
