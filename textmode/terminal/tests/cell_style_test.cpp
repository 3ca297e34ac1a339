#include "textmode/terminal/cell_style.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <map>

namespace tellora::textmode {
namespace {

// The PC's eight colours by name (black, blue, green, cyan, red, magenta,
// brown, light grey) as the terminal names them; bright ones are these
// and 8 on a terminal of 16 colours.
constexpr short TerminalName[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                   COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

constexpr int Foreground(int attribute) { return attribute & 0x0F; }
constexpr int Background(int attribute) { return (attribute >> 4) & 0x07; }
constexpr bool Blinks(int attribute) { return (attribute & 0x80) != 0; }

TEST(CellStyle, SixteenColoursShowEachAttributeInItsOwnColours) {
  for (int attribute = 0; attribute < 0x100; ++attribute) {
    CellStyle style = StyleFor(static_cast<std::uint8_t>(attribute), ColourDepth::Sixteen);
    int foreground = Foreground(attribute);
    EXPECT_EQ(style.Foreground, TerminalName[foreground & 7] + (foreground & 8)) << attribute;
    EXPECT_EQ(style.Background, TerminalName[Background(attribute)]) << attribute;
    EXPECT_EQ(style.Blink, Blinks(attribute)) << attribute;
    EXPECT_FALSE(style.Bold || style.Reverse) << attribute;
  }
}

TEST(CellStyle, EightColoursShowBrightForegroundsAsBold) {
  for (int attribute = 0; attribute < 0x100; ++attribute) {
    CellStyle style = StyleFor(static_cast<std::uint8_t>(attribute), ColourDepth::Eight);
    EXPECT_EQ(style.Foreground, TerminalName[Foreground(attribute) & 7]) << attribute;
    EXPECT_EQ(style.Bold, Foreground(attribute) >= 8) << attribute;
    EXPECT_EQ(style.Background, TerminalName[Background(attribute)]) << attribute;
    EXPECT_EQ(style.Blink, Blinks(attribute)) << attribute;
    EXPECT_FALSE(style.Reverse) << attribute;
  }
}

// Without colours the screen still tells the highlighted row and the
// labels from the rest.
TEST(CellStyle, WithoutColoursABackgroundShowsReversedAndBrightAsBold) {
  for (int attribute = 0; attribute < 0x100; ++attribute) {
    CellStyle style = StyleFor(static_cast<std::uint8_t>(attribute), ColourDepth::None);
    EXPECT_EQ(style.Pair, 0) << attribute;
    EXPECT_EQ(style.Reverse, Background(attribute) != 0) << attribute;
    EXPECT_EQ(style.Bold, Foreground(attribute) >= 8) << attribute;
    EXPECT_EQ(style.Blink, Blinks(attribute)) << attribute;
  }
}

// The console sets up each pair once, so a pair must always stand for the
// same two colours; pair 0 cannot be set up and is the terminal's own
// light grey on black.
TEST(CellStyle, EachPairAlwaysStandsForTheSameColoursAndAllFitTheCount) {
  for (ColourDepth depth : {ColourDepth::Sixteen, ColourDepth::Eight}) {
    std::map<short, std::pair<short, short>> pairColours;
    for (int attribute = 0; attribute < 0x100; ++attribute) {
      CellStyle style = StyleFor(static_cast<std::uint8_t>(attribute), depth);
      EXPECT_LE(style.Pair, PairCount(depth));
      auto colours = std::make_pair(style.Foreground, style.Background);
      auto [entry, added] = pairColours.emplace(style.Pair, colours);
      EXPECT_EQ(entry->second, colours) << "attribute " << attribute;
    }
    EXPECT_EQ(pairColours.size(), depth == ColourDepth::Sixteen ? 128U : 64U);
    if (pairColours.count(0) != 0) {
      EXPECT_EQ(pairColours[0], std::make_pair(short{COLOR_WHITE}, short{COLOR_BLACK}));
    }
  }
}

}  // namespace
}  // namespace tellora::textmode
