#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// Eight bytes tested at once, for the loops that pass over long runs of
// plain text (a full directory is megabytes of it). The masks below mark
// the first byte that matches for certain; bytes after it may be marked
// wrongly, so only the first mark counts.
namespace tellora::interchange {

// The first of the eight bytes must be the lowest for LeadingUnmarked().
static_assert(std::endian::native == std::endian::little);

inline constexpr std::uint64_t EveryByte = 0x0101010101010101ull;
inline constexpr std::uint64_t HighBits = 0x8080808080808080ull;

// EightBytes() reads the eight bytes from `at`, the first in the lowest bits.
inline std::uint64_t EightBytes(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// BytesBelow() marks the bytes below `limit` (at most 128) with their high bit.
inline std::uint64_t BytesBelow(std::uint64_t word, unsigned char limit) {
  return (word - limit * EveryByte) & ~word & HighBits;
}

// BytesEqual() marks the bytes equal to `byte` with their high bit.
inline std::uint64_t BytesEqual(std::uint64_t word, unsigned char byte) {
  return BytesBelow(word ^ (byte * EveryByte), 1);
}

// NotPrintableAscii() marks the bytes that are not 32 to 126.
inline std::uint64_t NotPrintableAscii(std::uint64_t word) {
  return (word & HighBits) | BytesBelow(word, 0x20) | BytesEqual(word, 0x7F);
}

// LeadingUnmarked() counts the bytes before the first marked one, 8 when
// none is.
inline std::size_t LeadingUnmarked(std::uint64_t marks) {
  return static_cast<std::size_t>(std::countr_zero(marks)) / 8;
}

// CopyPlainBytes() copies the bytes of `text` from `at` to `out`, eight
// at a time, up to the first that `marks` marks or the last eight; `out`
// needs room for eight bytes more than it is given.
template <typename Marks>
inline void CopyPlainBytes(std::string_view text, std::size_t& at, char*& out, Marks marks) {
  while (text.size() - at >= 8) {
    const std::uint64_t eight = EightBytes(text.data() + at);
    const std::size_t plain = LeadingUnmarked(marks(eight));
    std::memcpy(out, &eight, sizeof eight);
    out += plain;
    at += plain;
    if (plain < 8) return;
  }
}

// RewrittenBytes() copies `text`, eight bytes at a time up to each that
// `marks` marks, and hands each other byte (a marked one, or one of the
// last seven) to `rewrite(at, out)`, which writes what it stands for and
// moves past it; `longest` bounds the length of what is written.
template <typename Marks, typename Rewrite>
inline std::string RewrittenBytes(std::string_view text, std::size_t longest, Marks marks,
                                  Rewrite rewrite) {
  std::string rewritten(longest + 8, '\0');  // room for CopyPlainBytes()
  char* out = rewritten.data();
  std::size_t at = 0;
  while (at < text.size()) {
    CopyPlainBytes(text, at, out, marks);
    if (at < text.size()) rewrite(at, out);
  }
  rewritten.resize(static_cast<std::size_t>(out - rewritten.data()));
  return rewritten;
}

}  // namespace tellora::interchange
