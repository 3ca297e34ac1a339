#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// UTF-8, the text of terminals, vCards and CSV files, next to the file's
// one byte a character.
namespace tellora {

// AppendUtf8() appends one character in UTF-8.
void AppendUtf8(std::string& text, char32_t character);

// NextCharacter() decodes the character that starts at `at` and moves `at`
// past it; nothing, and `at` one byte on, where the bytes are not
// well-formed UTF-8 (overlong forms and surrogates included).
inline std::optional<char32_t> NextCharacter(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at++]);
  if (lead < 0x80) return lead;
  int following;
  char32_t c;
  char32_t smallest;
  if (lead >= 0xC2 && lead <= 0xDF) {
    following = 1, c = lead & 0x1F, smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    following = 2, c = lead & 0x0F, smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    following = 3, c = lead & 0x07, smallest = 0x10000;
  } else {
    return std::nullopt;
  }
  if (text.size() - at < static_cast<std::size_t>(following)) return std::nullopt;
  for (int i = 0; i < following; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (next & 0x3F);
  }
  if (c < smallest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  at += following;
  return c;
}

// FirstInvalidUtf8() is the offset of the first byte that is not part of
// well-formed UTF-8, or npos when the whole text is.
std::size_t FirstInvalidUtf8(std::string_view text);

}  // namespace tellora
