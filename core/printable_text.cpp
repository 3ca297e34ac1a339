/*
 * Replaces control characters with "?" in one pass over the bytes, after a first scan that lets a
 * text with no suspect byte through as a plain copy.
 */
#include "core/printable_text.h"

#include <algorithm>

namespace tellora {

namespace {

bool IsControl(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

// A C1 control character (U+0080 to U+009F) in UTF-8: 0xC2, then 0x80 to 0x9F.
bool IsC1At(std::string_view text, std::size_t at) {
  // The size test comes before the second byte is read, so a 0xC2 that ends the text is no match.
  return static_cast<unsigned char>(text[at]) == 0xC2 && at + 1 < text.size() &&
         static_cast<unsigned char>(text[at + 1]) >= 0x80 &&
         static_cast<unsigned char>(text[at + 1]) <= 0x9F;
}

}  // namespace

std::string Printable(std::string_view text) {
  // 0xC2 also leads printable characters, such as C2 A9, which the loop below then copies
  // unchanged.
  const bool plain = std::none_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return IsControl(byte) || byte == 0xC2;
  });
  if (plain) return std::string(text);
  std::string printable;
  printable.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (IsControl(static_cast<unsigned char>(text[at]))) {
      printable.push_back('?');
    } else if (IsC1At(text, at)) {
      printable.push_back('?');
      // Skips the second byte: C2 9B 41 becomes "?A".
      ++at;
    } else {
      printable.push_back(text[at]);
    }
  }
  return printable;
}

}  // namespace tellora
