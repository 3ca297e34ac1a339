#include "textmode/terminal/cell_style.h"

#include <gtest/gtest.h>

#include <map>

namespace tellora::textmode {
namespace {

TEST(TerminalColour, TurnsThePcOrderIntoTheTerminalOrder) {
  // black, blue, green, cyan, red, magenta, brown, light grey, and bright
  const short expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(TerminalColour(pc), expected[pc]) << pc;
}

struct StyleCase {
  std::uint8_t Attribute;
  ColourDepth Depth;
  CellStyle Expected;  // Pair, Foreground, Background, Bold, Blink, Reverse
};

std::ostream& operator<<(std::ostream& out, const StyleCase& c) {
  return out << "attribute " << std::hex << int{c.Attribute} << " in " << std::dec
             << static_cast<int>(c.Depth);
}

class CellStyleTest : public testing::TestWithParam<StyleCase> {};

TEST_P(CellStyleTest, DrawsTheAttribute) {
  EXPECT_EQ(StyleFor(GetParam().Attribute, GetParam().Depth), GetParam().Expected);
}

// The attributes of the main screen, the name list and the not-found box.
INSTANTIATE_TEST_SUITE_P(
    MainScreen, CellStyleTest,
    testing::Values(
        // shading: blue on light grey
        StyleCase{0x71, ColourDepth::Sixteen, {1 + 7 * 16 + 1, 4, 7, false, false, false}},
        StyleCase{0x71, ColourDepth::Eight, {7 * 8 + 1, 4, 7, false, false, false}},
        // field labels: yellow on blue, bright through 16 colours or bold
        StyleCase{0x1E, ColourDepth::Sixteen, {1 + 16 + 14, 11, 4, false, false, false}},
        StyleCase{0x1E, ColourDepth::Eight, {8 + 6, 3, 4, true, false, false}},
        // selected row: white on red
        StyleCase{0x4F, ColourDepth::Sixteen, {1 + 4 * 16 + 15, 15, 1, false, false, false}},
        // not-found text: blinking white on red
        StyleCase{0xCF, ColourDepth::Sixteen, {1 + 4 * 16 + 15, 15, 1, false, true, false}},
        StyleCase{0xCF, ColourDepth::Eight, {4 * 8 + 7, 7, 1, true, true, false}},
        // the screen left behind: light grey on black, pair 0 in 8 colours
        StyleCase{0x07, ColourDepth::Sixteen, {1 + 7, 7, 0, false, false, false}},
        StyleCase{0x07, ColourDepth::Eight, {0, 7, 0, false, false, false}},
        StyleCase{0x00, ColourDepth::Eight, {7, 0, 0, false, false, false}},
        StyleCase{0x08, ColourDepth::Eight, {7, 0, 0, true, false, false}},
        // no colours at all
        StyleCase{0x4F, ColourDepth::None, {0, 7, 0, true, false, true}},
        StyleCase{0x87, ColourDepth::None, {0, 7, 0, false, true, false}}));

TEST(CellStyle, EachPairAlwaysStandsForTheSameColoursAndAllFitTheCount) {
  for (ColourDepth depth : {ColourDepth::Sixteen, ColourDepth::Eight}) {
    std::map<short, std::pair<short, short>> pairColours;
    for (int attribute = 0; attribute < 0x80; ++attribute) {
      CellStyle style = StyleFor(static_cast<std::uint8_t>(attribute), depth);
      EXPECT_LE(style.Pair, PairCount(depth));
      auto colours = std::make_pair(style.Foreground, style.Background);
      auto [entry, added] = pairColours.emplace(style.Pair, colours);
      EXPECT_EQ(entry->second, colours) << "attribute " << attribute;
    }
    EXPECT_EQ(pairColours.size(), depth == ColourDepth::Sixteen ? 128U : 64U);
  }
}

TEST(CellStyle, BlinkIsBitSevenAndChangesNoColour) {
  for (int attribute = 0; attribute < 0x80; ++attribute) {
    CellStyle steady = StyleFor(static_cast<std::uint8_t>(attribute), ColourDepth::Sixteen);
    CellStyle blinking =
        StyleFor(static_cast<std::uint8_t>(attribute | 0x80), ColourDepth::Sixteen);
    EXPECT_FALSE(steady.Blink);
    EXPECT_TRUE(blinking.Blink);
    blinking.Blink = false;
    EXPECT_EQ(blinking, steady);
  }
}

}  // namespace
}  // namespace tellora::textmode
