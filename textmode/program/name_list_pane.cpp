/*
 * Draws the name list and, through ShowDetails(), the fields of the highlighted person. ShowList()
 * skips the work while Selected equals LastDrawn, so a change to the directory has to set
 * LastDrawn to -1 before the next call. Rows are built by RowText() and written at full width,
 * which wipes out what stood there. Nothing here scrolls: Top has to be right before the call.
 */
#include "textmode/program/name_list_pane.h"

#include "core/person.h"
#include "textmode/program/detail_fields.h"
#include "textmode/program/main_screen.h"
#include "textmode/program/main_screen_layout.h"
#include "textmode/program/screen_conventions.h"

namespace tellora::textmode {

namespace {

void AppendCut(std::string& text, std::string_view part) {
  text += part;
  if (text.size() > static_cast<std::size_t>(ListRowWidth)) text.resize(ListRowWidth);
}

}  // namespace

std::string RowText(const Person& person, bool bySurname) {
  std::string text = " ";
  if (bySurname) {
    AppendCut(text, person.Surname);
    // Runs before the first names are added, so that they keep their case.
    text = UpperCaseAscii(std::move(text));
    // An empty surname leaves only the leading blank, and then no comma is written.
    if (text != " ") AppendCut(text, ", ");
    AppendCut(text, person.FirstNames);
  } else {
    AppendCut(text, person.FirstNames);
    if (text != " ") AppendCut(text, " ");
    AppendCut(text, person.Surname);
  }
  text.resize(ListRowWidth, ' ');
  return text;
}

void ShowList(Program& program) {
  ProgramState& state = program.State;
  TextScreen& screen = program.Screen;
  if (state.Selected == state.LastDrawn) return;
  state.LastDrawn = state.Selected;
  ClearAddressArea(screen);
  ClearPhoneArea(screen);
  ClearEMailArea(screen);
  ClearCommentsArea(screen);
  screen.SetForeground(White);
  if (state.Count() == 0) {
    ClearListPane(screen);
    WriteAt(screen, EmptyMarker);
    return;
  }
  for (int i = state.Top; i < state.Top + ListRows; ++i) {
    // Numbers past Count() have no person: with 4 persons and Top at 1, the rows from 5 on are
    // blanks.
    std::string row = i <= state.Count() ? RowText(state.Directory[i], state.SortBySurname())
                                         : std::string(ListRowWidth, ' ');
    screen.GoTo(ListPane.FirstColumn, ListPane.FirstRow + i - state.Top);
    screen.SetBackground(i == state.Selected ? Red : Black);
    WriteStoredText(screen, row);
  }
  ShowDetails(program, state.Selected);
}

}  // namespace tellora::textmode
