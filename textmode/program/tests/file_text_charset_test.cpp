#include "textmode/program/file_text_charset.h"

#include <gtest/gtest.h>

#include "textmode/screen/code_page_437.h"

namespace tellora::textmode {
namespace {

// Read as code page 437, the file's text shows exactly as the screen's own
// code page 437 does.
TEST(FileTextCharset, InCodePage437ShowsTheScreensOwnGlyphs) {
  const TextCharset charset = FileTextCharset(FileCharset::Cp437);
  for (int byte = 0x80; byte < 0x100; ++byte) {
    const auto upper = static_cast<std::size_t>(byte - 0x80);
    EXPECT_EQ(charset.Characters[upper], Cp437Glyph(static_cast<std::uint8_t>(byte))) << byte;
    EXPECT_EQ(charset.LookAlikes[upper], byte) << byte;
  }
}

// Read as Windows-1252, a byte shows its own character, one the charset
// leaves unused none; without Unicode, the code page 437 byte of the same
// character or of its closest letter is drawn.
TEST(FileTextCharset, InWindows1252ShowsItsCharactersAndTheirLookAlikes) {
  const TextCharset charset = FileTextCharset(FileCharset::Windows1252);
  EXPECT_EQ(charset.Characters[0xE9 - 0x80], U'\u00E9');
  EXPECT_EQ(charset.Characters[0x8A - 0x80], U'\u0160');
  EXPECT_EQ(charset.Characters[0x81 - 0x80], 0U);
  EXPECT_EQ(charset.LookAlikes[0xE9 - 0x80], 0x82) << "é is in code page 437 too";
  EXPECT_EQ(charset.LookAlikes[0xC3 - 0x80], 'A') << "Ã is not";
  EXPECT_EQ(charset.LookAlikes[0x81 - 0x80], '?');
  EXPECT_EQ(charset.ByteOf(U'\u00FC').Byte, 0xFC);
}

}  // namespace
}  // namespace tellora::textmode
