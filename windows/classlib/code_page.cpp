/*
 * Converts between field bytes and the UTF-16 text of boxes and lists, using one code page shared
 * by the whole program. BytesToText() and TextToBytes() are built on the single-character
 * conversions and treat line breaks by the kind of box. The control pictures keep a lone CR or LF
 * apart from a real line break on the way there and back.
 */
#include "windows/classlib/code_page.h"

#include <QChar>

namespace tellora::classlib {

namespace {

// Read afresh by each conversion, so text shown before a change is turned back into bytes by the
// new charset.
FileCharset CurrentCodePage = WindowedProgramCharset;

constexpr char16_t CarriageReturnPicture = 0x240D;
constexpr char16_t LineFeedPicture = 0x240A;
constexpr char16_t LineSeparator = 0x2028;
constexpr char16_t ParagraphSeparator = 0x2029;

bool IsLineBreak(char16_t character) {
  return character == u'\n' || character == LineSeparator || character == ParagraphSeparator;
}

}  // namespace

void SetCodePage(FileCharset charset) { CurrentCodePage = charset; }

char16_t CharacterOfByte(unsigned char byte) {
  // Both code pages have their characters below U+2600.
  return static_cast<char16_t>(CharacterOfFileByte(byte, CurrentCodePage).value_or(byte));
}

std::optional<unsigned char> ByteOfCharacter(char16_t character) {
  if (character == 0) return std::nullopt;
  // The exact match comes first. In Windows-1252 U+0081 then falls through to byte 0x81, while
  // U+0080 gives nothing, because byte 0x80 is the euro sign.
  if (std::optional<unsigned char> byte = ExactFileByte(character, CurrentCodePage)) return byte;
  // The control character that stands for an unused byte.
  if (character >= 0x80 && character <= 0xFF &&
      !CharacterOfFileByte(static_cast<unsigned char>(character), CurrentCodePage))
    return static_cast<unsigned char>(character);
  return std::nullopt;
}

FileByte TypedByteOf(char32_t character) { return FileByteOf(character, CurrentCodePage); }

// In Windows-1252 0xFF becomes 0x9F, but 0xB5 stays, since its capital U+039C has no byte there.
unsigned char CapitalOf(unsigned char byte) {
  const char32_t capital = QChar::toUpper(static_cast<char32_t>(CharacterOfByte(byte)));
  if (capital > 0xFFFF) return byte;
  return ByteOfCharacter(static_cast<char16_t>(capital)).value_or(byte);
}

bool IsTakeable(char16_t character, Lines lines) {
  if (character == CarriageReturnPicture || character == LineFeedPicture) return true;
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
    // Of the bytes 13, 13, 10 the first fails this test and shows as U+240D; the other two become
    // one '\n'.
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
    if (character == CarriageReturnPicture) {
      bytes.push_back('\r');
    } else if (character == LineFeedPicture) {
      bytes.push_back('\n');
    } else if (IsLineBreak(character)) {
      // A single-line box has no bytes for a line break, so it is dropped.
      if (lines == Lines::Multi) bytes += "\r\n";
    } else if (auto byte = ByteOfCharacter(character)) {
      bytes.push_back(static_cast<char>(*byte));
    }
  }
  return bytes;
}

}  // namespace tellora::classlib
