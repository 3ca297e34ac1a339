#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "textmode/screen/keys.h"

namespace tellora::textmode {

inline constexpr int ScreenColumns = 80;
inline constexpr int ScreenRows = 25;
inline constexpr int ScreenBytes = ScreenColumns * ScreenRows * 2;

// The whole screen as the PC holds it: rows top to bottom, columns left to
// right, each cell its character byte (code page 437) then its attribute.
using ScreenCells = std::array<std::uint8_t, ScreenBytes>;

// Which cells, numbered as CellOffset() / 2, hold the file's own text
// (names, addresses, comments), shown in the charset the file is read in;
// the others are the screen's own code page 437.
using FileTextCells = std::bitset<ScreenColumns * ScreenRows>;

// CellOffset() is where the character byte of the cell at (column, row),
// from (1, 1), stands in the cells; its attribute byte follows it.
constexpr std::size_t CellOffset(int column, int row) {
  return static_cast<std::size_t>(((row - 1) * ScreenColumns + (column - 1)) * 2);
}

// Where the cursor stands (1-based) and whether it shows, as an underline.
struct CursorState {
  int Column = 1;
  int Row = 1;
  bool Visible = false;
};

// What the text screen needs of the device that shows it: a terminal, or
// a script in the tests.
class Console {
 public:
  virtual ~Console() = default;

  // Show() makes the device show these cells and this cursor; the screen
  // calls it before every wait, so the device may send only what changed,
  // and may skip a screen that keys typed already are about to change.
  virtual void Show(const ScreenCells& cells, const FileTextCells& fileText,
                    const CursorState& cursor) = 0;
  // Beep() sounds the bell.
  virtual void Beep() = 0;
  // ReadKey() waits for the next key; nothing when the terminal has gone or
  // the program was asked to end (hang-up, terminate), after which the
  // program saves and ends.
  virtual std::optional<KeyPress> ReadKey() = 0;
  // KeyboardGone() is true once ReadKey() gives nothing for good; a
  // nothing while it is false was the person asking from the keyboard to
  // save and end.
  virtual bool KeyboardGone() const = 0;
  // Delay() waits; keys typed meanwhile stay queued.
  virtual void Delay(int milliseconds) = 0;
};

}  // namespace tellora::textmode
