#include "textmode/program/detail_fields.h"

#include "textmode/program/main_screen.h"
#include "textmode/program/main_screen_layout.h"
#include "textmode/program/screen_conventions.h"

namespace tellora::textmode {

namespace {

// The blank after the text wipes out a character just removed, and the
// cursor rests on it.
void FinishEcho(TextScreen& screen) {
  screen.WriteChar(' ');
  screen.GoTo(screen.CursorColumn() - 1, screen.CursorRow());
}

// A one-line field shows only what fits its area, so a longer text from
// the file never writes past it.
void ShowLine(TextScreen& screen, const std::string& text, const TextArea& area) {
  SetColours(screen, White, Black);
  screen.GoTo(area.FirstColumn, area.FirstRow);
  std::size_t width = static_cast<std::size_t>(area.LastColumn - area.FirstColumn + 1);
  WriteStoredText(screen, std::string_view(text).substr(0, width));
  FinishEcho(screen);
}

// Draws up to the first character that does not fit the area.
void ShowLines(TextScreen& screen, const std::string& text, const TextArea& area) {
  SetColours(screen, White, Black);
  screen.GoTo(area.FirstColumn, area.FirstRow);
  for (char c : text) {
    auto ch = static_cast<std::uint8_t>(c);
    int column = screen.CursorColumn(), row = screen.CursorRow();
    int nextRow = ch == CarriageReturn ? row + 1 : row;
    int nextColumn = ch == CarriageReturn ? area.FirstColumn : column;
    if (nextRow > area.LastRow || nextColumn > area.LastColumn) {
      screen.GoTo(column, row);
      break;
    }
    screen.GoTo(nextColumn, nextRow);
    if (ch != CarriageReturn && ch != LineFeed) WriteStoredText(screen, std::string_view(&c, 1));
  }
  FinishEcho(screen);
}

}  // namespace

bool FitsArea(std::string_view text, const TextArea& area) {
  int column = area.FirstColumn, row = area.FirstRow;
  for (char c : text) {
    auto ch = static_cast<std::uint8_t>(c);
    if (ch == LineFeed) continue;
    if (ch == CarriageReturn) {
      column = area.FirstColumn;
      if (++row > area.LastRow) return false;
      continue;
    }
    if (column > area.LastColumn) return false;
    ++column;
  }
  return true;
}

void ShowDetails(Program& program, int n) {
  ShowAddress(program, n);
  ShowPhone(program, n);
  ShowEMail(program, n);
  ShowComments(program, n);
}

void ShowAddress(Program& program, int n) {
  if (n < 1) return;
  ShowLines(program.Screen, program.State.Directory[n].Address, AddressPlace.Text);
}

void ShowPhone(Program& program, int n) {
  if (n < 1) return;
  ShowLine(program.Screen, program.State.Directory[n].Phone, PhonePlace.Text);
}

void ShowEMail(Program& program, int n) {
  if (n < 1) return;
  ShowLine(program.Screen, program.State.Directory[n].EMail, EMailPlace.Text);
}

void ShowComments(Program& program, int n) {
  if (n < 1) return;
  ShowLines(program.Screen, program.State.Directory[n].Comments, CommentsPlace.Text);
}

}  // namespace tellora::textmode
