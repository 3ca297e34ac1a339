/*
 * Checks the byte-to-glyph table from two sides: chosen bytes against their exact Unicode
 * character and line-drawing letter, then the whole range for rules that hold for each byte. The
 * first part catches a wrong entry among the bytes listed, the second an empty or repeated one
 * anywhere. Both go through the public functions, so the ASCII bytes, which the table leaves
 * empty, are tested like the others.
 */
#include "textmode/screen/code_page_437.h"

#include <gtest/gtest.h>

#include <set>

namespace tellora::textmode {
namespace {

struct GlyphCase {
  std::uint8_t Byte;
  char32_t Unicode;
  char AlternateSet;  // line-drawing letter where the locale is not UTF-8
};

std::ostream& operator<<(std::ostream& out, const GlyphCase& c) {
  // Printed as a number, since a std::uint8_t would go out as a raw character.
  return out << "byte " << int{c.Byte};
}

class Cp437GlyphTest : public testing::TestWithParam<GlyphCase> {};

TEST_P(Cp437GlyphTest, ShowsThePcGlyph) {
  EXPECT_EQ(Cp437Glyph(GetParam().Byte), GetParam().Unicode);
  EXPECT_EQ(Cp437Fallback(GetParam().Byte).AlternateSet, GetParam().AlternateSet);
}

// The bytes the main screen, the not-found box and the popups are drawn
// with, and some letters a name may hold.
INSTANTIATE_TEST_SUITE_P(
    ScreenAndNames, Cp437GlyphTest,
    testing::Values(GlyphCase{176, U'\u2591', 'a'}, GlyphCase{177, U'\u2592', 'a'},
                    GlyphCase{178, U'\u2593', 'a'}, GlyphCase{179, U'\u2502', 'x'},
                    GlyphCase{186, U'\u2551', 'x'}, GlyphCase{187, U'\u2557', 'k'},
                    GlyphCase{188, U'\u255D', 'j'}, GlyphCase{200, U'\u255A', 'm'},
                    GlyphCase{201, U'\u2554', 'l'}, GlyphCase{205, U'\u2550', 'q'},
                    GlyphCase{191, U'\u2510', 'k'}, GlyphCase{192, U'\u2514', 'm'},
                    GlyphCase{196, U'\u2500', 'q'}, GlyphCase{217, U'\u2518', 'j'},
                    GlyphCase{218, U'\u250C', 'l'}, GlyphCase{219, U'\u2588', '0'},
                    GlyphCase{0x81, U'\u00FC', 0}, GlyphCase{0x82, U'\u00E9', 0},
                    GlyphCase{0x8E, U'\u00C4', 0}, GlyphCase{0x99, U'\u00D6', 0},
                    GlyphCase{0xA4, U'\u00F1', 0}, GlyphCase{0xE1, U'\u00DF', 0},
                    GlyphCase{'A', U'A', 0}, GlyphCase{'~', U'~', 0}, GlyphCase{0, U' ', 0},
                    GlyphCase{1, U'\u263A', 0}, GlyphCase{127, U'\u2302', 0},
                    GlyphCase{255, U'\u00A0', 0}));

TEST(Cp437Table, EveryByteHasItsOwnGlyphAndAnAsciiLookAlike) {
  std::set<char32_t> glyphs;
  for (int byte = 0; byte < 256; ++byte) {
    auto b = static_cast<std::uint8_t>(byte);
    char32_t glyph = Cp437Glyph(b);
    // An ASCII byte looked up in the table instead of being answered directly would give 0 here.
    EXPECT_NE(glyph, 0U) << byte;
    if (byte != 0 && byte != 32) glyphs.insert(glyph);  // both show as blanks
    char ascii = Cp437Fallback(b).Ascii;
    EXPECT_TRUE(ascii >= 0x20 && ascii < 0x7F) << byte;
  }
  // 256 bytes less the two blanks, 0 and 32; a smaller set means two bytes share a character.
  EXPECT_EQ(glyphs.size(), 254U);
}

}  // namespace
}  // namespace tellora::textmode
