/*
 * Keeps a PC text screen in memory as cells, a mark per cell for the file's own text, a cursor and
 * a current attribute. Writing changes only this memory; the console is handed the cells, marks
 * and cursor before a beep, a delay or a wait for a key. Putting, scrolling, blanking and
 * restoring change cells and marks together, so that a mark follows its character.
 */
#include "textmode/screen/text_screen.h"

#include <algorithm>

namespace tellora::textmode {

TextScreen::TextScreen(Console& console) : console_(console) {
  ClearScreen();
  // Fills the save buffer too, so a restore before any other save gives a blank screen.
  SaveScreen();
}

void TextScreen::Blank(std::size_t from, std::size_t to) {
  for (std::size_t at = from; at < to; at += 2) {
    cells_[at] = ' ';
    cells_[at + 1] = attribute_;
    file_text_.reset(at / 2);
  }
}

void TextScreen::GoTo(int column, int row) {
  if (column < 1 || column > ScreenColumns || row < 1 || row > ScreenRows) return;
  cursor_.Column = column;
  cursor_.Row = row;
}

void TextScreen::WriteChar(std::uint8_t c) {
  switch (c) {
    case 7:
      Present();
      console_.Beep();
      return;
    case 8:
      if (cursor_.Column > 1) --cursor_.Column;
      return;
    case 10: LineFeed(); return;
    case 13: cursor_.Column = 1; return;
    default: Put(c, false);
  }
}

// Skips the control codes of WriteChar(), so a file byte 7 or 10 is put as a character.
void TextScreen::WriteFileChar(std::uint8_t c) { Put(c, true); }

void TextScreen::Put(std::uint8_t c, bool fileText) {
  std::size_t at = CellOffset(cursor_.Column, cursor_.Row);
  cells_[at] = c;
  cells_[at + 1] = attribute_;
  file_text_.set(at / 2, fileText);
  if (++cursor_.Column > ScreenColumns) {
    cursor_.Column = 1;
    LineFeed();
  }
}

// Below the last row the screen scrolls up one row, as the PC's does.
void TextScreen::LineFeed() {
  if (cursor_.Row < ScreenRows) {
    ++cursor_.Row;
    return;
  }
  std::size_t rowBytes = ScreenColumns * 2;
  std::copy(cells_.begin() + static_cast<std::ptrdiff_t>(rowBytes), cells_.end(), cells_.begin());
  // Cell 80, the first of row 2, becomes cell 0; shifting right lowers the bit numbers.
  file_text_ >>= ScreenColumns;
  Blank(cells_.size() - rowBytes, cells_.size());
}

void TextScreen::WriteText(std::string_view text) {
  for (char c : text) WriteChar(static_cast<std::uint8_t>(c));
}

void TextScreen::SetForeground(int c) {
  int foreground = c <= 15 ? c : c % 16;
  int blink = c <= 15 ? 0 : 0x80;
  // Only the background bits stay, so a foreground up to 15 clears an earlier blink.
  attribute_ = static_cast<std::uint8_t>((attribute_ & 0x70) | blink | (foreground & 0x0F));
}

void TextScreen::SetBackground(int c) {
  attribute_ = static_cast<std::uint8_t>((attribute_ & 0x8F) | ((c % 8) << 4));
}

void TextScreen::ClearScreen() {
  Blank(0, cells_.size());
  cursor_.Column = 1;
  cursor_.Row = 1;
}

void TextScreen::ClearToEndOfLine() {
  // On row 25 the end is CellOffset(1, 26), 4000, just past the last byte and never written.
  Blank(CellOffset(cursor_.Column, cursor_.Row), CellOffset(1, cursor_.Row + 1));
}

void TextScreen::SetCursorVisible(bool on) { cursor_.Visible = on; }

int TextScreen::ReadKey() {
  // -1 means none is pending, since 0 to 255 may be a scan code.
  if (pending_scan_code_ >= 0) {
    int scan = pending_scan_code_;
    pending_scan_code_ = -1;
    return scan;
  }
  Present();
  std::optional<KeyPress> key = console_.ReadKey();
  if (!key) throw KeyboardClosed();
  if (key->Character == 0) pending_scan_code_ = key->ScanCode;
  return key->Character;
}

void TextScreen::Delay(int milliseconds) {
  Present();
  console_.Delay(milliseconds);
}

void TextScreen::SaveScreen() {
  save_buffer_ = cells_;
  saved_file_text_ = file_text_;
}

void TextScreen::RestoreScreen() {
  cells_ = save_buffer_;
  file_text_ = saved_file_text_;
}

std::uint8_t TextScreen::CharacterAt(int column, int row) const {
  return cells_[CellOffset(column, row)];
}

std::uint8_t TextScreen::AttributeAt(int column, int row) const {
  return cells_[CellOffset(column, row) + 1];
}

void TextScreen::Present() { console_.Show(cells_, file_text_, cursor_); }

}  // namespace tellora::textmode
