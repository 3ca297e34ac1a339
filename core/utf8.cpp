/*
 * Encodes single characters as UTF-8 and finds where a text stops being UTF-8. The search passes
 * over ASCII and two-byte letters with quick checks of its own, and leaves every other lead byte
 * to NextCharacter().
 */
#include "core/utf8.h"

#include "core/eight_bytes.h"

namespace tellora {

void AppendUtf8(std::string& text, char32_t c) {
  auto put = [&text](unsigned value) { text.push_back(static_cast<char>(value)); };
  if (c < 0x80) {
    put(c);
  } else if (c < 0x800) {
    // U+00E9 gives 0xC0 | 3 = 0xC3 here, then 0x80 | 0x29 = 0xA9.
    put(0xC0 | (c >> 6));
    put(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    put(0xE0 | (c >> 12));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  } else {
    put(0xF0 | (c >> 18));
    put(0x80 | ((c >> 12) & 0x3F));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  }
}

std::size_t FirstInvalidUtf8(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    if (text.size() - at >= 8) {
      // The ASCII bytes of eight at once: most of a directory is ASCII.
      const std::size_t ascii = LeadingUnmarked(EightBytes(text.data() + at) & HighBits);
      at += ascii;
      if (ascii == 8) continue;
    }
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
      ++at;
      continue;
    }
    // Most letters outside ASCII are two bytes.
    if (lead >= 0xC2 && lead <= 0xDF && at + 1 < text.size() &&
        (static_cast<unsigned char>(text[at + 1]) & 0xC0) == 0x80) {
      at += 2;
      continue;
    }
    // NextCharacter() moves `at` even when it fails, so the start is kept for the offset returned.
    const std::size_t start = at;
    if (!NextCharacter(text, at)) return start;
  }
  return std::string_view::npos;
}

}  // namespace tellora
