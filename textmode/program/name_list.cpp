/*
 * Draws the name list with the highlighted person's details, and holds the moves and commands that
 * change them. Keys alter Selected, Top or ActiveField; ShowList() redraws only when Selected
 * differs from LastDrawn. CommandKey() runs popups over a saved screen and then calls ShowList(),
 * so code that changes the list under an unchanged highlight must reset LastDrawn first.
 */
#include "textmode/program/name_list.h"

#include <algorithm>

#include "core/sort_order.h"
#include "textmode/program/add_screen.h"
#include "textmode/program/field_editor.h"
#include "textmode/program/help_screen.h"
#include "textmode/program/letter_search.h"
#include "textmode/program/main_menu.h"
#include "textmode/program/main_screen.h"
#include "textmode/program/main_screen_layout.h"
#include "textmode/program/remove_screen.h"
#include "textmode/program/screen_conventions.h"
#include "textmode/screen/keys.h"

namespace tellora::textmode {

namespace {

// A popup reached by an extended key: drawn over a saved screen, which is
// put back when it closes, and then the list when it may have changed.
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

void AppendCut(std::string& text, std::string_view part) {
  text += part;
  // Once the row is full, later parts are cut off whole, so RowText() can append without checking.
  if (text.size() > static_cast<std::size_t>(ListRowWidth)) text.resize(ListRowWidth);
}

void MoveHome(ProgramState& state) {
  state.Top = 1;
  state.Selected = 1;
}

void MoveEnd(ProgramState& state) {
  state.Selected = state.Count();
  state.Top = std::max(state.Count() - (ListRows - 1), 1);
}

}  // namespace

std::string RowText(const Person& person, bool bySurname) {
  std::string text = " ";
  if (bySurname) {
    AppendCut(text, person.Surname);
    // Upper-casing comes before the first names are added, so only the surname is in capitals:
    // "Smith" and "Ann" give " SMITH, Ann".
    text = UpperCaseAscii(std::move(text));
    // The text is still the single leading blank when the surname is empty, and then no comma is
    // written.
    if (text != " ") AppendCut(text, ", ");
    AppendCut(text, person.FirstNames);
  } else {
    AppendCut(text, person.FirstNames);
    if (text != " ") AppendCut(text, " ");
    AppendCut(text, person.Surname);
  }
  // Padding to 30 cells wipes out the row drawn before and lets the highlight span the pane.
  text.resize(ListRowWidth, ' ');
  return text;
}

void ShowList(Program& program) {
  ProgramState& state = program.State;
  TextScreen& screen = program.Screen;
  if (state.Selected == state.LastDrawn) return;
  state.LastDrawn = state.Selected;
  // The fields blank just one cell after their text, so a longer text of the former person would
  // show through without these clears.
  ClearAddressArea(screen);
  ClearPhoneArea(screen);
  ClearEMailArea(screen);
  ClearCommentsArea(screen);
  // This must follow the clears, which leave the foreground light grey.
  screen.SetForeground(White);
  if (state.Count() == 0) {
    ClearListPane(screen);
    WriteAt(screen, EmptyMarker);
    return;
  }
  // All ten rows are written: with three persons, rows four to ten become blanks and erase old
  // names.
  for (int i = state.Top; i < state.Top + ListRows; ++i) {
    std::string row = i <= state.Count() ? RowText(state.Directory[i], state.SortBySurname())
                                         : std::string(ListRowWidth, ' ');
    screen.GoTo(ListPane.FirstColumn, ListPane.FirstRow + i - state.Top);
    screen.SetBackground(i == state.Selected ? Red : Black);
    WriteStoredText(screen, row);
  }
  ShowDetails(program, state.Selected);
}

void BrowseKey(Program& program) {
  ProgramState& state = program.State;
  int ch = program.Screen.ReadKey();
  if (state.Count() == 0) {
    if (ch == 0) CommandKey(program, program.Screen.ReadKey());
    return;
  }
  if (ch == KeyTab) {
    NextField(state);
  } else if (ch == 0) {
    // The scan code is read here once and serves both the moves and CommandKey(), which ignores
    // codes it does not know.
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
    int letter = ToUpperAscii(ch);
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

void BringIntoView(ProgramState& state) {
  // From Top 1, Selected 12 raises Top to 3, which shows persons 3 to 12 with the highlight on the
  // last row.
  if (state.Selected < state.Top) state.Top = state.Selected;
  while (state.Top + ListRows <= state.Selected) ++state.Top;
}

// The step adds 1 to the enumerator, so the fields must have consecutive values with Comments
// last.
void NextField(ProgramState& state) {
  state.ActiveField = state.ActiveField == ScreenField::Comments
                          ? ScreenField::NameList
                          : static_cast<ScreenField>(static_cast<int>(state.ActiveField) + 1);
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
    // The restore has to come before ShowList(), or the saved picture would cover the new list.
    program.Screen.RestoreScreen();
    if (command.RedrawList) ShowList(program);
    return;
  }
}

}  // namespace tellora::textmode
