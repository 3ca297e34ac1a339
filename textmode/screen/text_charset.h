#pragma once

#include <array>
#include <cstdint>
#include <functional>

namespace tellora::textmode {

// The byte a typed character becomes in the charset the file is read in.
struct TypedByte {
  std::uint8_t Byte = '?';
  // A stand-in for a character the charset lacks: its closest letter, or
  // '?' where there is none.
  bool StandIn = true;
};

// How the file's own text (names, addresses, comments) is shown and typed,
// in the charset the file is read in. The screen's frames, shades and
// labels are code page 437 whatever it is, and so is a byte below 128,
// which is ASCII in both.
struct TextCharset {
  // The character each byte from 128 up shows, 0 for a byte the charset
  // leaves unused.
  std::array<char32_t, 128> Characters{};
  // The code page 437 byte drawn for each byte from 128 up on a terminal
  // without Unicode: the same character, else its closest letter.
  std::array<std::uint8_t, 128> LookAlikes{};
  // The byte of a typed character outside ASCII.
  std::function<TypedByte(char32_t)> ByteOf;
};

}  // namespace tellora::textmode
