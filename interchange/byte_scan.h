#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/eight_bytes.h"

// Text rewritten a byte at a time, where most of it is copied eight bytes
// at a time (a full directory is megabytes of plain text). The masks mark,
// in a word of eight bytes, the first byte that matches for certain; bytes
// after it may be marked wrongly, so only the first mark counts.
namespace tellora::interchange {

// BytesBelow() marks the bytes below `limit` (at most 128) with their high bit.
inline std::uint64_t BytesBelow(std::uint64_t word, unsigned char limit) {
  return (word - limit * EveryByte) & ~word & HighBits;
}

// BytesEqual() marks the bytes equal to `byte` with their high bit.
inline std::uint64_t BytesEqual(std::uint64_t word, unsigned char byte) {
  return BytesBelow(word ^ (byte * EveryByte), 1);
}

// NotPrintableAscii() marks the bytes that are not 32 to 126. Marks are
// function objects, so that the loops given them inline them.
inline constexpr auto NotPrintableAscii = [](std::uint64_t word) {
  return (word & HighBits) | BytesBelow(word, 0x20) | BytesEqual(word, 0x7F);
};

// What one byte of a text, or a few, are rewritten as: at most `Most`
// bytes, the most a rewrite may write for a byte it reads.
template <std::size_t Most>
struct Piece {
  static_assert(Most >= 1 && Most <= sizeof(std::uint64_t));
  char Bytes[Most] = {};
  unsigned char Length = 0;

  constexpr Piece() = default;
  explicit constexpr Piece(char byte) : Bytes{byte}, Length(1) {}
  constexpr Piece(char first, char second) requires(Most >= 2) : Bytes{first, second}, Length(2) {}
  // The first `Most` bytes of `bytes`, which are never more.
  explicit Piece(std::string_view bytes) : Length(static_cast<unsigned char>(bytes.size())) {
    assert(bytes.size() <= Most);
    if (Length > Most) Length = Most;
    std::memcpy(Bytes, bytes.data(), Length);
  }
};

// OneByte() is the piece of one byte, from a table, so that the loops
// need not make one for each.
template <std::size_t Most>
const Piece<Most>& OneByte(unsigned char byte) {
  static constexpr std::array<Piece<Most>, 256> Pieces = [] {
    std::array<Piece<Most>, 256> pieces;
    for (int b = 0; b < 256; ++b) pieces[b] = Piece<Most>(static_cast<char>(b));
    return pieces;
  }();
  return Pieces[byte];
}

// RewrittenBytes() copies `text`, eight bytes at a time up to each that
// `marks` marks, and hands each other byte (a marked one, or one of the
// last seven) to `rewrite(at, written)`, which moves `at` past it (and
// perhaps a few after it) and gives the Piece<Most> it stands for (or a
// reference to one); `written` is how many bytes were written before it.
template <std::size_t Most, typename Marks, typename Rewrite>
std::string RewrittenBytes(std::string_view text, Marks marks, Rewrite rewrite) {
  // No write can pass the end: a plain byte is written as itself and any
  // other as at most `Most`, each after it is read, and a copy writes at
  // most a word beyond what it keeps, which the next write goes over.
  std::string rewritten(Most * text.size() + sizeof(std::uint64_t), '\0');
  char* const start = rewritten.data();
  char* out = start;
  std::size_t at = 0;
  while (at < text.size()) {
    while (text.size() - at >= sizeof(std::uint64_t)) {
      const char* word = text.data() + at;
      const std::size_t plain = LeadingUnmarked(marks(EightBytes(word)));
      std::memcpy(out, word, sizeof(std::uint64_t));
      out += plain;
      at += plain;
      if (plain < sizeof(std::uint64_t)) break;
    }
    if (at == text.size()) break;
    [[maybe_unused]] const std::size_t before = at;
    const Piece<Most>& piece = rewrite(at, static_cast<std::size_t>(out - start));
    assert(at > before && at <= text.size());
    std::memcpy(out, piece.Bytes, Most);
    out += piece.Length;
    assert(static_cast<std::size_t>(out - start) <= Most * at);
  }
  rewritten.resize(static_cast<std::size_t>(out - start));
  return rewritten;
}

}  // namespace tellora::interchange
