#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "textmode/screen/text_screen.h"

namespace tellora::textmode {

// The PC's sixteen text colours.
enum Colour : int {
  Black,
  Blue,
  Green,
  Cyan,
  Red,
  Magenta,
  Brown,
  LightGrey,
  DarkGrey,
  LightBlue,
  LightGreen,
  LightCyan,
  LightRed,
  LightMagenta,
  Yellow,
  White,
};

// Added to a foreground colour, makes it blink.
inline constexpr int Blinking = 128;

// Code page 437 characters of the screens.
enum BoxCharacter : std::uint8_t {
  LightShade = 176,
  SingleVertical = 179,
  SingleVerticalLeftJoin = 180,
  DoubleVerticalSingleLeftJoin = 182,
  DoubleTopRight = 187,
  DoubleBottomRight = 188,
  DoubleVertical = 186,
  SingleTopRight = 191,
  SingleBottomLeft = 192,
  SingleVerticalRightJoin = 195,
  SingleHorizontal = 196,
  DoubleVerticalSingleRightJoin = 199,
  DoubleBottomLeft = 200,
  DoubleTopLeft = 201,
  DoubleHorizontal = 205,
  SingleBottomRight = 217,
  SingleTopLeft = 218,
};

// A fixed text and where it starts.
struct PlacedText {
  int Column;
  int Row;
  std::string_view Text;
};

// A rectangle of cells, from its first to its last column and row.
struct TextArea {
  int FirstColumn, FirstRow, LastColumn, LastRow;
};

// SetColours() sets the foreground, then the background.
void SetColours(TextScreen& screen, int foreground, int background);

// WriteRepeated() writes c `times` times from the cursor on.
void WriteRepeated(TextScreen& screen, std::uint8_t c, int times);

// WriteAt() goes to the text's start and writes it.
void WriteAt(TextScreen& screen, const PlacedText& text);
void WriteAll(TextScreen& screen, std::span<const PlacedText> texts);

// ScreenTextOf() is a text of the system (a file's path, the cause of a
// failure, in UTF-8) as the screen's code page 437: each character its byte
// or its closest letter, and '?' for a control character or a byte that
// is no UTF-8, so that nothing in it beeps or moves the cursor.
std::string ScreenTextOf(std::string_view utf8);

// RowsOf() is a line as the rows of at most `width` characters it takes,
// broken after a blank where it can be.
std::vector<std::string_view> RowsOf(std::string_view line, std::size_t width);

// ReadCharacterKey() reads keys until one with a character and gives it;
// an extended key is read whole, scan code and all, and dropped.
int ReadCharacterKey(TextScreen& screen);

}  // namespace tellora::textmode
