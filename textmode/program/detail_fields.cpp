/*
 * Draws the address, phone number, e-mail address and comments of one person, and decides whether
 * a text fits a multi-line field. ShowField() picks the text and its area and hands them to
 * ShowLine() or ShowLines(), which both end in FinishEcho(). FitsArea() follows the same layout
 * without drawing, so the editor can refuse a character that ShowLines() would have no cell for.
 */
#include "textmode/program/detail_fields.h"

#include "core/person.h"
#include "textmode/program/main_screen.h"
#include "textmode/program/main_screen_layout.h"
#include "textmode/program/screen_conventions.h"

namespace tellora::textmode {

namespace {

// The blank after the text wipes out a character just removed, and the
// cursor rests on it.
void FinishEcho(TextScreen& screen) {
  screen.WriteChar(' ');
  // Writing the blank moved the cursor on by one. After a full line of 38 characters the blank
  // lands in column 76, which the field's clear still covers.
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
    // Only a CR starts a new row. A character past the last column is not wrapped but ends the
    // drawing.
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

// In the address, columns 38 to 75 take 38 characters: the 39th finds column at 76 and fails, and
// so does a CR typed on row 7, the last one.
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
  for (ScreenField field :
       {ScreenField::Address, ScreenField::Phone, ScreenField::EMail, ScreenField::Comments})
    ShowField(program, field, n);
}

void ShowField(Program& program, ScreenField field, int n) {
  // Persons count from 1, so an n below 1 must not index the directory.
  if (n < 1) return;
  const Person& person = program.State.Directory[n];
  TextScreen& screen = program.Screen;
  switch (field) {
    case ScreenField::Address: ShowLines(screen, person.Address, AddressPlace.Text); break;
    case ScreenField::Phone: ShowLine(screen, person.Phone, PhonePlace.Text); break;
    case ScreenField::EMail: ShowLine(screen, person.EMail, EMailPlace.Text); break;
    case ScreenField::Comments: ShowLines(screen, person.Comments, CommentsPlace.Text); break;
    case ScreenField::NameList: break;
  }
}

}  // namespace tellora::textmode
