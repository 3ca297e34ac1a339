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

// EveryByteEqual() marks with its high bit every byte equal to `byte`,
// and no other: a count of the marks is a count of the bytes.
inline std::uint64_t EveryByteEqual(std::uint64_t word, unsigned char byte) {
  constexpr std::uint64_t LowBits = ~HighBits;
  const std::uint64_t zeroWhereEqual = word ^ (byte * EveryByte);
  return ~(((zeroWhereEqual & LowBits) + LowBits) | zeroWhereEqual | LowBits);
}

// MarkCount() counts the bytes a mask of EveryByteEqual() marks: the
// multiplication adds the marks into the highest byte, as any x86-64 can,
// where std::popcount without its instruction is a call into the runtime.
inline std::size_t MarkCount(std::uint64_t marks) {
  return static_cast<std::size_t>(((marks >> 7) * EveryByte) >> 56);
}

// NotPrintableAscii() marks the bytes that are not 32 to 126. Marks are
// function objects, so that the loops given them inline them.
inline constexpr auto NotPrintableAscii = [](std::uint64_t word) {
  return (word & HighBits) | BytesBelow(word, 0x20) | BytesEqual(word, 0x7F);
};

// A few bytes of a character, laid out as a word for one fixed copy.
template <std::size_t Width>
struct Piece {
  static_assert(Width >= 1 && Width <= sizeof(std::uint64_t));
  char Bytes[Width] = {};
  unsigned char Length = 0;

  constexpr Piece() = default;
  // The first `Width` bytes of `bytes`, which are never more.
  explicit Piece(std::string_view bytes) : Length(static_cast<unsigned char>(bytes.size())) {
    assert(bytes.size() <= Width);
    if (Length > Width) Length = Width;
    std::memcpy(Bytes, bytes.data(), Length);
  }
};

// Where a rewrite writes what one byte of a text (or a few) stands for:
// room for `Most` bytes, which no put can pass.
template <std::size_t Most>
class Slot {
 public:
  explicit Slot(char* at) : at_(at) {}

  // Size() is how many bytes were put.
  std::size_t Size() const { return used_; }

  // Put() writes a byte after those put before.
  void Put(char byte) {
    assert(used_ < Most);
    if (used_ < Most) at_[used_++] = byte;
  }

  // PutPiece() writes a piece of the slot's width, into an empty slot.
  void PutPiece(const Piece<Most>& piece) {
    assert(used_ == 0);
    if (used_ != 0) return;
    std::memcpy(at_, piece.Bytes, Most);
    used_ = piece.Length;
  }

 private:
  char* at_;
  std::size_t used_ = 0;
};

// RewrittenBytes() copies `text`, eight bytes at a time up to each that
// `marks` marks, and hands each other byte (a marked one, or one of the
// last seven) to `rewrite(at, written, slot)`, which moves `at` past it
// (and perhaps a few after it) and puts what it stands for in the
// Slot<Most>; `written` is how many bytes were written before it.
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
    Slot<Most> slot(out);
    rewrite(at, static_cast<std::size_t>(out - start), slot);
    assert(at > before && at <= text.size());
    out += slot.Size();
  }
  rewritten.resize(static_cast<std::size_t>(out - start));
  return rewritten;
}

}  // namespace tellora::interchange
