/*
 * Converts between Unicode characters and the single bytes of two charsets. Bytes from 0x80 up
 * index a table of 128 characters, and the way back uses a reverse table computed from that same
 * table at compile time, so the two directions agree. FileByteOf() joins the lookups: the exact
 * byte first, then the closest letter's, then '?'. A 0 in a table marks a gap, which the functions
 * turn into an empty optional.
 */
#include "core/file_charset.h"

#include <algorithm>
#include <array>

#include "core/file_charset_tables.h"

namespace tellora {

namespace {

const std::array<char32_t, 128>& UpperHalf(FileCharset charset) {
  return charset == FileCharset::Cp437 ? charset_tables::Cp437Upper
                                       : charset_tables::Windows1252Upper;
}

// ReverseOf() uses these characters as indexes into an array of BeyondFileCharacters entries, so
// one at or above that bound would fall outside it.
static_assert(*std::max_element(charset_tables::Cp437Upper.begin(),
                                charset_tables::Cp437Upper.end()) < BeyondFileCharacters &&
              *std::max_element(charset_tables::Windows1252Upper.begin(),
                                charset_tables::Windows1252Upper.end()) < BeyondFileCharacters);

using ByteOfCharacter = std::array<unsigned char, BeyondFileCharacters>;  // 0: none

// Starts at 1 because 0 means "none" here, so U+0000 has no byte. For "ü" (U+00FC), byte 0x81 in
// code page 437, i is 1 and bytes[0xFC] becomes 0x81.
constexpr ByteOfCharacter ReverseOf(const std::array<char32_t, 128>& upper) {
  ByteOfCharacter bytes{};
  for (int c = 1; c < 0x80; ++c) bytes[c] = static_cast<unsigned char>(c);
  for (int i = 0; i < 128; ++i)
    if (upper[i] != 0) bytes[upper[i]] = static_cast<unsigned char>(0x80 + i);
  return bytes;
}

constexpr ByteOfCharacter Cp437Bytes = ReverseOf(charset_tables::Cp437Upper);
constexpr ByteOfCharacter Windows1252Bytes = ReverseOf(charset_tables::Windows1252Upper);

}  // namespace

const char* CharsetName(FileCharset charset) {
  return charset == FileCharset::Cp437 ? "cp437" : "windows-1252";
}

// The match is exact, case included: "CP437" names no charset.
std::optional<FileCharset> CharsetNamed(std::string_view name) {
  for (FileCharset charset : {FileCharset::Cp437, FileCharset::Windows1252})
    if (name == CharsetName(charset)) return charset;
  return std::nullopt;
}

FileCharset TheOtherCharset(FileCharset charset) {
  return charset == FileCharset::Cp437 ? FileCharset::Windows1252 : FileCharset::Cp437;
}

std::optional<char32_t> CharacterOfFileByte(unsigned char byte, FileCharset charset) {
  if (byte < 0x80) return byte;
  const char32_t character = UpperHalf(charset)[byte - 0x80];
  if (character == 0) return std::nullopt;
  return character;
}

std::optional<unsigned char> ExactFileByte(char32_t character, FileCharset charset) {
  // Must come before the lookup below, which has no entry for such a character.
  if (character >= BeyondFileCharacters) return std::nullopt;
  const unsigned char byte =
      (charset == FileCharset::Cp437 ? Cp437Bytes : Windows1252Bytes)[character];
  if (byte == 0) return std::nullopt;
  return byte;
}

static_assert(std::is_sorted(charset_tables::Closest.begin(), charset_tables::Closest.end(),
                             [](const auto& a, const auto& b) {
                               return a.Character < b.Character;
                             }),
              "ClosestFileByte() searches the table by character");

std::optional<unsigned char> ClosestFileByte(char32_t character, FileCharset charset) {
  const auto& table = charset_tables::Closest;
  const auto found = std::lower_bound(
      table.begin(), table.end(), character,
      [](const charset_tables::ClosestBytes& row, char32_t c) { return row.Character < c; });
  // lower_bound() stops at the first row not below the character, so a miss lands on a higher row
  // or at the end; both are ruled out here.
  if (found == table.end() || found->Character != character) return std::nullopt;
  const unsigned char byte = charset == FileCharset::Cp437 ? found->Cp437 : found->Windows1252;
  // A row serves both charsets, and a 0 says that this one has no close letter.
  if (byte == 0) return std::nullopt;
  return byte;
}

FileByte FileByteOf(char32_t character, FileCharset charset) {
  if (std::optional<unsigned char> byte = ExactFileByte(character, charset))
    return {*byte, ByteMatch::Exact};
  if (std::optional<unsigned char> byte = ClosestFileByte(character, charset))
    return {*byte, ByteMatch::Closest};
  // The defaults of FileByte make this '?' with ByteMatch::QuestionMark.
  return {};
}

}  // namespace tellora
