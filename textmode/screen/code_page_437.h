#pragma once

#include <cstdint>

namespace tellora::textmode {

// How one code page 437 byte is drawn on a terminal without Unicode: a
// line-drawing letter of the terminal's alternate character set (0 when
// there is none), or else a plain ASCII look-alike.
struct GlyphFallback {
  char AlternateSet = 0;
  char Ascii = ' ';
};

// Cp437Glyph() is the Unicode character the PC shows for a byte; byte 0
// shows as a blank.
char32_t Cp437Glyph(std::uint8_t byte);

// Cp437Fallback() is how a byte is drawn where the locale is not UTF-8.
GlyphFallback Cp437Fallback(std::uint8_t byte);

}  // namespace tellora::textmode
