/*
 * Converts between the bytes of a field and the UTF-16 text a box shows, one character at a time.
 * BytesToText() and TextToBytes() both deal with line breaks and control pictures before they fall
 * back on the code page lookup. IsTakeable() and FieldBytesOf() let a caller check and count input
 * before it is converted.
 */
#include "classlib/windows_charset.h"

#include <array>

namespace tellora::classlib {

namespace {

// Code page 1252 from 0x80 to 0x9F; the rest of the page is Latin-1.
constexpr std::array<char16_t, 32> HighControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr char16_t CarriageReturnPicture = 0x240D;
constexpr char16_t LineFeedPicture = 0x240A;
constexpr char16_t LineSeparator = 0x2028;
constexpr char16_t ParagraphSeparator = 0x2029;

// Qt's text documents part paragraphs with U+2029 and lines within one with U+2028, so both count
// beside '\n'. A '\r' alone does not.
bool IsLineBreak(char16_t character) {
  return character == u'\n' || character == LineSeparator || character == ParagraphSeparator;
}

}  // namespace

char16_t CharacterOfByte(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return HighControlRange[byte - 0x80];
  return byte;
}

std::optional<unsigned char> ByteOfCharacter(char16_t character) {
  if (character == 0) return std::nullopt;
  if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
    return static_cast<unsigned char>(character);
  // U+20AC is entry 0 and gives 0x80; U+0160 is entry 10 and gives 0x8A. U+0080 is in neither the
  // ranges above nor the table, so it has no byte.
  for (std::size_t i = 0; i < HighControlRange.size(); ++i)
    if (HighControlRange[i] == character) return static_cast<unsigned char>(0x80 + i);
  return std::nullopt;
}

unsigned char CapitalOf(unsigned char byte) {
  if (byte >= 'a' && byte <= 'z') return byte - 32;
  // Latin-1's small letters stand 32 above their capitals; the division
  // sign among them and the y with diaeresis, whose capital is 0x9F, do not.
  if (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7) return byte - 32;
  // These capitals stand outside the rule of 32: the first three are 16 below their small letters,
  // the last 96 below.
  switch (byte) {
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9E: return 0x8E;
    case 0xFF: return 0x9F;
    default: return byte;
  }
}

bool IsTakeable(char16_t character, Lines lines) {
  if (character == CarriageReturnPicture || character == LineFeedPicture) return true;
  // This must come before the lookup, which would take '\n' as the byte 10 even in a single-line
  // box.
  if (IsLineBreak(character)) return lines == Lines::Multi;
  return ByteOfCharacter(character).has_value();
}

bool IsPastedBlank(char16_t character) {
  return IsLineBreak(character) || character == u'\r' || character == u'\t';
}

std::size_t FieldBytesOf(char16_t character, Lines lines) {
  return lines == Lines::Multi && IsLineBreak(character) ? 2 : 1;
}

std::u16string BytesToText(std::string_view bytes, Lines lines) {
  std::u16string text;
  text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    unsigned char byte = static_cast<unsigned char>(bytes[i]);
    // The bytes 'a', 13, 10, 'b' become three characters in a multi-line box and four in a
    // single-line one. The length test keeps a 13 at the very end from reading past the bytes.
    if (lines == Lines::Multi && byte == 13 && i + 1 < bytes.size() && bytes[i + 1] == 10) {
      text.push_back(u'\n');
      ++i;
    } else if (byte == 13) {
      text.push_back(CarriageReturnPicture);
    } else if (byte == 10) {
      text.push_back(LineFeedPicture);
    } else {
      text.push_back(CharacterOfByte(byte));
    }
  }
  return text;
}

std::string TextToBytes(std::u16string_view text, Lines lines) {
  std::string bytes;
  bytes.reserve(text.size());
  for (char16_t character : text) {
    // The pictures have no byte in the code page, so without these two branches they would be left
    // out.
    if (character == CarriageReturnPicture) {
      bytes.push_back('\r');
    } else if (character == LineFeedPicture) {
      bytes.push_back('\n');
    } else if (IsLineBreak(character)) {
      if (lines == Lines::Multi) bytes += "\r\n";
    } else if (auto byte = ByteOfCharacter(character)) {
      bytes.push_back(static_cast<char>(*byte));
    }
  }
  return bytes;
}

}  // namespace tellora::classlib
