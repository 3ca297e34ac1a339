#pragma once

#include <cstdint>

#include "textmode/program/screen_conventions.h"

namespace tellora::textmode {

// The line characters of a framed box and of the divider under its title.
struct BoxLines {
  std::uint8_t TopLeft, Horizontal, TopRight, Vertical, BottomLeft, BottomRight;
  std::uint8_t DividerLeft, DividerLine, DividerRight;
};

inline constexpr BoxLines SingleLines = {
    SingleTopLeft,           SingleHorizontal, SingleTopRight,
    SingleVertical,          SingleBottomLeft, SingleBottomRight,
    SingleVerticalRightJoin, SingleHorizontal, SingleVerticalLeftJoin};

inline constexpr BoxLines DoubleLinesSingleDivider = {DoubleTopLeft,
                                                      DoubleHorizontal,
                                                      DoubleTopRight,
                                                      DoubleVertical,
                                                      DoubleBottomLeft,
                                                      DoubleBottomRight,
                                                      DoubleVerticalSingleRightJoin,
                                                      SingleHorizontal,
                                                      DoubleVerticalSingleLeftJoin};

// A popup's frame: its corners, its title and the divider row under it.
struct BoxShape {
  int Left, Top, Right, Bottom;
  BoxLines Lines;
  int Foreground, Background;
  PlacedText Title;
  int DividerRow;
};

// DrawBox() draws the frame with its inside blank, then the title and the
// divider, all in the box's colours.
void DrawBox(TextScreen& screen, const BoxShape& box);

}  // namespace tellora::textmode
