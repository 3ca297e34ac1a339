#pragma once

#include <cstdint>

#include "textmode/program/screen_conventions.h"

namespace tellora::textmode {

// One row of a frame: its first character, the one repeated, its last.
struct EdgeCharacters {
  std::uint8_t Left, Middle, Right;
};

// The rows of a framed box: top edge, sides (blank inside), bottom edge,
// and the divider under the title.
struct BoxLines {
  EdgeCharacters Top, Side, Bottom, Divider;
};

inline constexpr BoxLines SingleLines = {
    {SingleTopLeft, SingleHorizontal, SingleTopRight},
    {SingleVertical, ' ', SingleVertical},
    {SingleBottomLeft, SingleHorizontal, SingleBottomRight},
    {SingleVerticalRightJoin, SingleHorizontal, SingleVerticalLeftJoin},
};

inline constexpr BoxLines DoubleLinesSingleDivider = {
    {DoubleTopLeft, DoubleHorizontal, DoubleTopRight},
    {DoubleVertical, ' ', DoubleVertical},
    {DoubleBottomLeft, DoubleHorizontal, DoubleBottomRight},
    {DoubleVerticalSingleRightJoin, SingleHorizontal, DoubleVerticalSingleLeftJoin},
};

// A popup's frame: its corners, its title and the divider row under it.
struct BoxShape {
  int Left, Top, Right, Bottom;
  BoxLines Lines;
  int Foreground, Background;
  PlacedText Title;
  int DividerRow;
};

// DrawFrame() draws the top edge, the sides (blank inside) and the bottom
// edge from (left, top) to (right, bottom) in the current colours.
void DrawFrame(TextScreen& screen, int left, int top, int right, int bottom, const BoxLines& lines);

// DrawBox() draws the frame with its inside blank, then the title and the
// divider, all in the box's colours.
void DrawBox(TextScreen& screen, const BoxShape& box);

}  // namespace tellora::textmode
