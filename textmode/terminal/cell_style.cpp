#include "textmode/terminal/cell_style.h"

#include <array>

namespace tellora::textmode {

short TerminalColour(int pcColour) {
  // The PC numbers its colours blue, green, red from bit 0 up; terminals
  // number them red, green, blue.
  constexpr std::array<short, 8> Base = {0, 4, 2, 6, 1, 5, 3, 7};
  return static_cast<short>(Base[static_cast<std::size_t>(pcColour & 7)] + (pcColour & 8));
}

CellStyle StyleFor(std::uint8_t attribute, ColourDepth depth) {
  int foreground = attribute & 0x0F;
  int background = (attribute >> 4) & 0x07;
  CellStyle style;
  style.Blink = (attribute & 0x80) != 0;
  switch (depth) {
    case ColourDepth::Sixteen:
      style.Foreground = TerminalColour(foreground);
      style.Background = TerminalColour(background);
      style.Pair = static_cast<short>(1 + background * 16 + foreground);
      break;
    case ColourDepth::Eight: {
      style.Foreground = TerminalColour(foreground & 7);
      style.Background = TerminalColour(background);
      style.Bold = foreground >= 8;
      // 64 pairs are one short of the 64 combinations once pair 0 is set
      // aside, so light grey on black, the screen's usual colours, takes
      // pair 0 and black on black takes its number.
      int index = background * 8 + (foreground & 7);
      style.Pair = static_cast<short>(index == 7 ? 0 : index == 0 ? 7 : index);
      break;
    }
    case ColourDepth::None:
      style.Bold = foreground >= 8;
      style.Reverse = background != 0;
      style.Foreground = TerminalColour(7);
      style.Background = TerminalColour(0);
      break;
  }
  return style;
}

int PairCount(ColourDepth depth) {
  switch (depth) {
    case ColourDepth::Sixteen: return 128;
    case ColourDepth::Eight: return 63;
    case ColourDepth::None: return 0;
  }
  return 0;
}

}  // namespace tellora::textmode
