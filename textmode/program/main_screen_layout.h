#pragma once

#include <cstdint>

#include "textmode/program/screen_conventions.h"

namespace tellora::textmode {

// Where everything of the main screen stands, as (column, row) from (1, 1).

// Rows 1 to 24 are shade around the frame; the last row is the hint line.
inline constexpr int ShadeRows = ScreenRows - 1;
inline constexpr TextArea MainFrame = {3, 2, 78, 23};

inline constexpr int HintRow = ScreenRows;
inline constexpr int HintSeparatorColumn = 40;
inline constexpr PlacedText HintTexts[] = {
    {7, HintRow, "- help on using Tellora"},
    {47, HintRow, "- open the main menu"},
};
inline constexpr PlacedText HintKeyNames[] = {
    {3, HintRow, "F1"},
    {43, HintRow, "F10"},
};

// The name list pane: one person a row, ten rows a page.
inline constexpr PlacedText ListLabel = {6, 3, "Name"};
inline constexpr TextArea ListPane = {5, 4, 34, 13};
inline constexpr int ListRows = ListPane.LastRow - ListPane.FirstRow + 1;
inline constexpr int ListRowWidth = ListPane.LastColumn - ListPane.FirstColumn + 1;
inline constexpr PlacedText EmptyMarker = {9, 8, "<< EMPTY TELLORA >>"};

// A detail field: its label, the area its clear blanks, and the cells its
// text is laid out in. The area is one column wider on each side, so the
// blank after a full line and the cursor on it stay inside.
struct DetailFieldPlace {
  PlacedText Label;
  TextArea Area;
  TextArea Text;
};

inline constexpr DetailFieldPlace AddressPlace = {
    {38, 3, "Address"}, {37, 4, 76, 7}, {38, 4, 75, 7}};
inline constexpr DetailFieldPlace PhonePlace = {
    {38, 9, "Phone Number"}, {37, 10, 76, 10}, {38, 10, 75, 10}};
inline constexpr DetailFieldPlace EMailPlace = {
    {38, 12, "E-Mail Address"}, {37, 13, 76, 13}, {38, 13, 75, 13}};
inline constexpr DetailFieldPlace CommentsPlace = {
    {6, 15, "Comments"}, {5, 16, 76, 22}, {6, 16, 75, 22}};

// DrawnAsBlank() is true for the bytes of a person's text that the screen
// would take as a beep or a cursor move (7, 8, 10, 13): a text from the
// file shows them as blanks, stays in its cells and makes no sound.
constexpr bool DrawnAsBlank(std::uint8_t byte) {
  return byte == 7 || byte == 8 || byte == 10 || byte == 13;
}

}  // namespace tellora::textmode
