#pragma once

#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "textmode/screen/console.h"

namespace tellora::textmode {

// Thrown by ReadKey() when no more keys will come (the terminal has gone,
// or a hang-up or terminate signal arrived): the program then saves as
// Alt-X does and ends.
class KeyboardClosed : public std::runtime_error {
 public:
  KeyboardClosed() : std::runtime_error("the keyboard has gone") {}
};

// The 80 by 25 colour text screen in memory, with the PC's operations.
// Positions are (column, row) from (1, 1) at the top left.
class TextScreen {
 public:
  explicit TextScreen(Console& console);

  // GoTo() moves the cursor; a position off the screen is ignored.
  void GoTo(int column, int row);
  int CursorColumn() const { return cursor_.Column; }
  int CursorRow() const { return cursor_.Row; }

  // WriteChar() puts c with the current attribute and moves on; 7 beeps,
  // 8 moves back, 10 moves down and 13 moves to column 1 instead.
  void WriteChar(std::uint8_t c);
  void WriteText(std::string_view text);
  // WriteFileChar() puts a byte of the file's own text, other than 7, 8,
  // 10 and 13, as WriteChar() does; the console shows it in the file's
  // charset.
  void WriteFileChar(std::uint8_t c);

  // SetForeground() sets 0 to 15 with blink off, or c mod 16 with blink on
  // for c above 15. SetBackground() sets c mod 8.
  void SetForeground(int c);
  void SetBackground(int c);
  std::uint8_t Attribute() const { return attribute_; }

  // ClearScreen() blanks every cell with the current attribute and goes to
  // (1, 1); ClearToEndOfLine() blanks from the cursor to column 80.
  void ClearScreen();
  void ClearToEndOfLine();

  // SetCursorVisible() shows the underline cursor, or hides it.
  void SetCursorVisible(bool on);
  bool CursorVisible() const { return cursor_.Visible; }

  // ReadKey() gives a character 1 to 255, or 0 for an extended key, whose
  // scan code the next call gives without waiting. Throws KeyboardClosed.
  int ReadKey();
  // KeyboardGone() is true once no key will come again; a KeyboardClosed
  // while it is false was Alt-X asked for where keys cannot be read.
  bool KeyboardGone() const { return console_.KeyboardGone(); }
  void Delay(int milliseconds);

  // SaveScreen() copies the 4000 bytes of the screen into the one save
  // buffer; RestoreScreen() copies them back.
  void SaveScreen();
  void RestoreScreen();

  const ScreenCells& Cells() const { return cells_; }
  const FileTextCells& FileText() const { return file_text_; }
  std::uint8_t CharacterAt(int column, int row) const;
  std::uint8_t AttributeAt(int column, int row) const;

 private:
  // Blank() makes the cells from byte `from` up to `to` blanks of the
  // current attribute.
  void Blank(std::size_t from, std::size_t to);
  void Put(std::uint8_t c, bool fileText);
  void LineFeed();
  void Present();

  Console& console_;
  ScreenCells cells_{};
  FileTextCells file_text_;
  ScreenCells save_buffer_{};
  FileTextCells saved_file_text_;
  CursorState cursor_;
  std::uint8_t attribute_ = 0x07;
  int pending_scan_code_ = -1;
};

}  // namespace tellora::textmode
