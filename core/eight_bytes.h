#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

// Eight bytes of text tested at once, for the loops that pass over long
// runs of plain text (a whole directory is megabytes of it). The word
// holds the first byte in its lowest bits on a machine of either byte
// order, so that the same masks and counts serve both.
namespace tellora {

inline constexpr std::uint64_t EveryByte = 0x0101010101010101ull;
inline constexpr std::uint64_t HighBits = 0x8080808080808080ull;

// EightBytes() reads the eight bytes from `at` into one word, the first
// in the lowest bits; compilers make this one load.
inline std::uint64_t EightBytes(const char* at) {
  const auto* b = reinterpret_cast<const unsigned char*>(at);
  return std::uint64_t{b[0]} | std::uint64_t{b[1]} << 8 | std::uint64_t{b[2]} << 16 |
         std::uint64_t{b[3]} << 24 | std::uint64_t{b[4]} << 32 | std::uint64_t{b[5]} << 40 |
         std::uint64_t{b[6]} << 48 | std::uint64_t{b[7]} << 56;
}

// LeadingUnmarked() counts the bytes of a word before the first whose high
// bit `marks` sets, 8 when none is.
inline std::size_t LeadingUnmarked(std::uint64_t marks) {
  return static_cast<std::size_t>(std::countr_zero(marks)) / 8;
}

}  // namespace tellora
