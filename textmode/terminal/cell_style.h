#pragma once

#include <cstdint>

namespace tellora::textmode {

// What the terminal offers for the PC's 16 foreground and 8 background
// colours.
enum class ColourDepth {
  None,     // no colours: bright as bold, a coloured background as reverse
  Eight,    // 8 colours, 64 pairs: bright foregrounds as bold
  Sixteen,  // 16 colours and at least 129 pairs
};

// How one attribute byte is drawn: a colour pair of the terminal library,
// its two colours in the terminal's numbering, and the video attributes.
struct CellStyle {
  short Pair = 0;
  short Foreground = 0;
  short Background = 0;
  bool Bold = false;
  bool Blink = false;
  bool Reverse = false;

  bool operator==(const CellStyle&) const = default;
};

// TerminalColour() is the terminal's number (ANSI order: red is 1, blue
// 4) for a PC colour 0 to 15 (blue is 1, red 4).
short TerminalColour(int pcColour);

// StyleFor() is the style of an attribute byte: bits 0 to 3 foreground,
// 4 to 6 background, 7 blink.
CellStyle StyleFor(std::uint8_t attribute, ColourDepth depth);

// PairCount() is the number of colour pairs StyleFor() uses, from 1 on; in
// eight colours pair 0, the terminal's own light grey on black, is used too.
int PairCount(ColourDepth depth);

}  // namespace tellora::textmode
