/*
 * Drives a TextScreen over a scripted console and checks the cells, attributes, cursor and
 * file-text marks it keeps, and what reaches the console. Typically a test writes at a chosen
 * place and reads single cells or a whole row back. The console sees the screen only when
 * something waits or beeps, so the tests about it first cause a beep, a delay or a key read.
 * Colours are checked as whole attribute bytes: foreground in the low four bits, background in the
 * next three, blink on top.
 */
#include "textmode/screen/text_screen.h"

#include <gtest/gtest.h>

#include "textmode/screen/scripted_console.h"

namespace tellora::textmode {
namespace {

class TextScreenTest : public testing::Test {
 protected:
  // Trailing blanks are cut. On a blank row find_last_not_of() gives npos, and npos + 1 wraps to
  // 0, so the text is empty.
  std::string RowText(int row) const {
    std::string text;
    for (int column = 1; column <= ScreenColumns; ++column) {
      text.push_back(static_cast<char>(screen.CharacterAt(column, row)));
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }

  // Declared before the screen because members are built in this order and the screen takes the
  // console in its constructor.
  ScriptedConsole console;
  TextScreen screen{console};
};

TEST_F(TextScreenTest, StartsBlankLightGreyOnBlackWithTheCursorHiddenAtTheTopLeft) {
  for (int row = 1; row <= ScreenRows; ++row) {
    for (int column = 1; column <= ScreenColumns; ++column) {
      ASSERT_EQ(screen.CharacterAt(column, row), ' ');
      ASSERT_EQ(screen.AttributeAt(column, row), 0x07);
    }
  }
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_EQ(screen.CursorRow(), 1);
  EXPECT_FALSE(screen.CursorVisible());
}

TEST_F(TextScreenTest, GoToIgnoresPositionsOffTheScreen) {
  // Starting in the far corner makes a partial move visible: (81, 5) must not change the row
  // although 5 is a valid one.
  screen.GoTo(80, 25);
  for (auto [column, row] : {std::pair{0, 5}, {81, 5}, {5, 0}, {5, 26}, {-1, -1}}) {
    screen.GoTo(column, row);
    EXPECT_EQ(screen.CursorColumn(), 80);
    EXPECT_EQ(screen.CursorRow(), 25);
  }
}

TEST_F(TextScreenTest, WriteCharPutsTheCurrentAttributeAndMovesOn) {
  screen.SetForeground(14);
  screen.SetBackground(1);
  screen.GoTo(6, 3);
  screen.WriteText("Name");
  EXPECT_EQ(RowText(3), "     Name");
  // Background 1 shifted left four bits is 0x10, and foreground 14 is 0x0E.
  EXPECT_EQ(screen.AttributeAt(6, 3), 0x1E);
  EXPECT_EQ(screen.AttributeAt(9, 3), 0x1E);
  EXPECT_EQ(screen.AttributeAt(10, 3), 0x07);
  EXPECT_EQ(screen.CursorColumn(), 10);
}

TEST_F(TextScreenTest, ControlCharactersMoveTheCursorInsteadOfBeingPut) {
  screen.GoTo(10, 5);
  screen.WriteText("ab\bc");  // back one column: c overwrites b
  EXPECT_EQ(RowText(5), "         ac");
  screen.WriteChar(10);  // down one row, same column
  // The a and b take columns 10 and 11, and c lands on 11 again, which leaves the cursor at 12.
  EXPECT_EQ(screen.CursorColumn(), 12);
  EXPECT_EQ(screen.CursorRow(), 6);
  screen.WriteChar(13);  // to column 1, same row
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_EQ(screen.CursorRow(), 6);
  screen.WriteChar(8);  // not back past column 1
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_EQ(RowText(6), "");
}

TEST_F(TextScreenTest, CharacterSevenBeepsAfterShowingTheScreenAndPutsNothing) {
  screen.GoTo(3, 3);
  screen.WriteText("x\a");
  EXPECT_EQ(console.Beeps(), 1);
  // The character byte of cell (3, 3), at offset 324. Nothing else in this test shows the screen,
  // so the 'x' got there through the beep.
  EXPECT_EQ(console.Shown()[static_cast<std::size_t>((2 * 80 + 2) * 2)], 'x');
  EXPECT_EQ(screen.CursorColumn(), 4);
  EXPECT_EQ(RowText(3), "  x");
}

TEST_F(TextScreenTest, WritingPastColumnEightyGoesOnAtColumnOneOfTheNextRow) {
  screen.GoTo(79, 1);
  screen.WriteText("abc");
  EXPECT_EQ(screen.CharacterAt(79, 1), 'a');
  EXPECT_EQ(screen.CharacterAt(80, 1), 'b');
  EXPECT_EQ(screen.CharacterAt(1, 2), 'c');
  EXPECT_EQ(screen.CursorColumn(), 2);
  EXPECT_EQ(screen.CursorRow(), 2);
}

TEST_F(TextScreenTest, AFullScreenOfCharactersLeavesTheCursorOnRowTwentyFiveWithoutScrolling) {
  // 24 rows of 80 make 1920. The last character wraps from (80, 24) to (1, 25), a row that exists,
  // so nothing scrolls.
  screen.WriteText(std::string(1920, '\xB0'));  // rows 1 to 24, as the main screen does
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_EQ(screen.CursorRow(), 25);
  EXPECT_EQ(screen.CharacterAt(1, 1), 0xB0);
  EXPECT_EQ(screen.CharacterAt(80, 24), 0xB0);
  EXPECT_EQ(screen.CharacterAt(1, 25), ' ');
}

TEST_F(TextScreenTest, MovingBelowRowTwentyFiveScrollsUpOneRowWithBlanksOfTheCurrentAttribute) {
  screen.GoTo(1, 1);
  screen.WriteText("top");
  screen.GoTo(1, 2);
  screen.WriteText("second");
  screen.GoTo(1, 25);
  screen.WriteText("last");
  screen.SetBackground(4);
  screen.WriteChar(10);
  EXPECT_EQ(RowText(1), "second");
  EXPECT_EQ(RowText(24), "last");
  EXPECT_EQ(RowText(25), "");
  // The new row takes the colours set just before the scroll, background 4 with the first
  // foreground 7, not those of the row it replaces.
  EXPECT_EQ(screen.AttributeAt(1, 25), 0x47);
  EXPECT_EQ(screen.CursorRow(), 25);
  EXPECT_EQ(screen.CursorColumn(), 5);

  screen.GoTo(80, 25);  // writing the last cell scrolls too
  screen.WriteChar('z');
  // The 'z' was put on row 25, then the cursor's wrap scrolled it up to row 24.
  EXPECT_EQ(screen.CharacterAt(80, 24), 'z');
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_EQ(screen.CursorRow(), 25);
}

struct ColourCase {
  int Foreground;
  int Background;
  std::uint8_t Attribute;
};

std::ostream& operator<<(std::ostream& out, const ColourCase& c) {
  return out << "foreground " << c.Foreground << ", background " << c.Background;
}

class SetColourTest : public testing::TestWithParam<ColourCase> {};

// Foreground above 15 is c mod 16 with blink; background is c mod 8.
TEST_P(SetColourTest, GivesTheAttribute) {
  ScriptedConsole console;
  TextScreen screen(console);
  screen.SetBackground(GetParam().Background);
  screen.SetForeground(GetParam().Foreground);
  EXPECT_EQ(screen.Attribute(), GetParam().Attribute);
}

// Foreground 143 is 15 with blink, 0x8F, and background 4 adds 0x40 to give 0xCF. Background 8
// wraps to 0, so 7 on 8 is plain 0x07.
INSTANTIATE_TEST_SUITE_P(BlinkRule, SetColourTest,
                         testing::Values(ColourCase{0, 0, 0x00}, ColourCase{15, 4, 0x4F},
                                         ColourCase{16, 0, 0x80}, ColourCase{31, 4, 0xCF},
                                         ColourCase{143, 4, 0xCF}, ColourCase{14, 1, 0x1E},
                                         ColourCase{33, 7, 0xF1}, ColourCase{7, 8, 0x07},
                                         ColourCase{7, 9, 0x17}, ColourCase{1, 15, 0x71}));

TEST_F(TextScreenTest, SetForegroundTurnsBlinkOffAgainAndKeepsTheBackground) {
  screen.SetBackground(4);
  screen.SetForeground(31);
  EXPECT_EQ(screen.Attribute(), 0xCF);
  screen.SetForeground(15);
  EXPECT_EQ(screen.Attribute(), 0x4F);
  // 20 mod 16 is 4, with blink 0x84; background 2 then replaces the old 4 and gives 0xA4.
  screen.SetForeground(20);
  screen.SetBackground(2);  // keeps the blink and the foreground
  EXPECT_EQ(screen.Attribute(), 0xA4);
}

TEST_F(TextScreenTest, ClearScreenBlanksWithTheCurrentAttributeAndGoesHome) {
  screen.GoTo(40, 12);
  screen.WriteText("text");
  screen.SetForeground(1);
  screen.SetBackground(7);
  screen.ClearScreen();
  for (int row = 1; row <= ScreenRows; ++row) {
    for (int column = 1; column <= ScreenColumns; ++column) {
      ASSERT_EQ(screen.CharacterAt(column, row), ' ');
      ASSERT_EQ(screen.AttributeAt(column, row), 0x71);
    }
  }
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_EQ(screen.CursorRow(), 1);
}

TEST_F(TextScreenTest, ClearToEndOfLineBlanksFromTheCursorAndLeavesItThere) {
  screen.GoTo(1, 25);
  // 79 characters and not 80, since writing the last cell would scroll the row away from 25.
  screen.WriteText(std::string(80, 'h').substr(0, 79));
  screen.GoTo(40, 25);
  screen.SetForeground(0);
  screen.SetBackground(7);
  screen.ClearToEndOfLine();
  EXPECT_EQ(RowText(25), std::string(39, 'h'));
  // Column 39 keeps its old colours, so the blanking starts exactly at the cursor.
  EXPECT_EQ(screen.AttributeAt(39, 25), 0x07);
  EXPECT_EQ(screen.AttributeAt(40, 25), 0x70);
  EXPECT_EQ(screen.AttributeAt(80, 25), 0x70);
  EXPECT_EQ(screen.CursorColumn(), 40);
  EXPECT_EQ(RowText(24), "");
}

TEST_F(TextScreenTest, CellsHaveThePcLayoutOfFourThousandBytes) {
  static_assert(sizeof(ScreenCells) == 4000);
  screen.SetForeground(14);
  screen.SetBackground(1);
  screen.GoTo(3, 2);
  screen.WriteChar('A');
  screen.GoTo(80, 25);
  screen.WriteChar(8);  // stays put: nothing is written to the last cell
  const ScreenCells& cells = screen.Cells();
  EXPECT_EQ(cells[(1 * 80 + 2) * 2], 'A');
  EXPECT_EQ(cells[(1 * 80 + 2) * 2 + 1], 0x1E);
  EXPECT_EQ(cells[3998], ' ');
  EXPECT_EQ(cells[3999], 0x07);
  EXPECT_EQ(CellOffset(3, 2), (1 * 80 + 2) * 2);
  // (24 * 80 + 79) * 2 is 3998, so the last attribute is byte 3999, the end of the 4000.
  EXPECT_EQ(CellOffset(80, 25), 3998U);
}

TEST_F(TextScreenTest, RestoreScreenPutsBackTheSavedCellsButNotCursorOrAttribute) {
  screen.GoTo(5, 5);
  screen.WriteText("before");
  screen.SaveScreen();
  // A copy of its own, to compare with after the screen has been cleared and written over.
  ScreenCells saved = screen.Cells();
  screen.SetBackground(4);
  screen.ClearScreen();
  screen.GoTo(20, 20);
  screen.SetCursorVisible(true);
  screen.WriteText("popup");
  screen.RestoreScreen();
  EXPECT_EQ(screen.Cells(), saved);
  // Five letters from column 20 end at 25, so the cursor stays where the popup left it.
  EXPECT_EQ(screen.CursorColumn(), 25);
  EXPECT_EQ(screen.CursorRow(), 20);
  EXPECT_EQ(screen.Attribute(), 0x47);
  EXPECT_TRUE(screen.CursorVisible());

  // One buffer: a second save replaces the first, a second restore repeats.
  screen.GoTo(20, 20);
  screen.WriteText("again");
  screen.SaveScreen();
  screen.ClearScreen();
  screen.RestoreScreen();
  screen.ClearScreen();
  screen.RestoreScreen();
  // Row 5 survives because the first restore had put it back before the second save took the whole
  // screen.
  EXPECT_EQ(RowText(5), "    before");
  EXPECT_EQ(RowText(20), "                   again");
}

// The console is told which cells hold the file's text, so that it shows
// them in the file's charset: they stay so until written over, blanked or
// scrolled, and a popup's save and restore keep them.
TEST_F(TextScreenTest, KnowsWhichCellsHoldTheFilesText) {
  // Halves the byte offset, as there is one mark for each two-byte cell.
  const auto cell = [](int column, int row) { return CellOffset(column, row) / 2; };
  screen.GoTo(5, 4);
  screen.WriteFileChar(0x82);
  screen.WriteFileChar('x');
  screen.WriteChar(0xC9);
  EXPECT_TRUE(screen.FileText()[cell(5, 4)]);
  EXPECT_TRUE(screen.FileText()[cell(6, 4)]);
  EXPECT_FALSE(screen.FileText()[cell(7, 4)]) << "a frame's corner is the screen's own";
  screen.SaveScreen();
  screen.GoTo(5, 4);
  screen.WriteChar(' ');
  EXPECT_FALSE(screen.FileText()[cell(5, 4)]);
  screen.RestoreScreen();
  EXPECT_TRUE(screen.FileText()[cell(5, 4)]);
  // Waits no time, but makes the console be shown the cells and their marks.
  screen.Delay(0);
  EXPECT_EQ(console.ShownFileText(), screen.FileText());
  screen.GoTo(80, 25);
  screen.WriteChar('\n');  // scrolls up one row
  // The mark from row 4 moves up with its character, and row 4 takes the unmarked row 5.
  EXPECT_TRUE(screen.FileText()[cell(5, 3)]);
  EXPECT_FALSE(screen.FileText()[cell(5, 4)]);
  screen.ClearScreen();
  EXPECT_TRUE(screen.FileText().none());
}

TEST_F(TextScreenTest, ReadKeyGivesZeroThenTheScanCodeWithoutWaitingAgain) {
  console.Type("a").PressExtended(ScanAltX).Press(KeyEsc).PressExtended(ScanF10);
  EXPECT_EQ(screen.ReadKey(), 'a');
  EXPECT_EQ(screen.ReadKey(), 0);
  // Counted between the 0 and the scan code, so that a second wait in that gap would be noticed.
  int shows = console.Shows();
  EXPECT_EQ(screen.ReadKey(), ScanAltX);
  EXPECT_EQ(console.Shows(), shows);  // the scan code is no second wait
  EXPECT_EQ(console.KeysLeft(), 2);
  EXPECT_EQ(screen.ReadKey(), KeyEsc);
  EXPECT_EQ(screen.ReadKey(), 0);
  EXPECT_EQ(screen.ReadKey(), ScanF10);
  // The script has run out, so the console gives nothing and the screen throws instead of
  // returning a code.
  EXPECT_THROW(screen.ReadKey(), KeyboardClosed);
}

TEST_F(TextScreenTest, TheConsoleIsShownTheScreenAndCursorBeforeEveryWait) {
  screen.GoTo(7, 9);
  screen.WriteChar('k');
  screen.SetCursorVisible(true);
  screen.Delay(3000);
  EXPECT_EQ(console.Clock(), 3000);
  EXPECT_EQ(console.Shown(), screen.Cells());
  // The 'k' at column 7 moved the cursor on to 8.
  EXPECT_EQ(console.ShownCursor().Column, 8);
  EXPECT_EQ(console.ShownCursor().Row, 9);
  EXPECT_TRUE(console.ShownCursor().Visible);

  console.Type("q");
  screen.GoTo(1, 1);
  screen.SetCursorVisible(false);
  screen.ReadKey();
  EXPECT_EQ(console.ShownCursor().Column, 1);
  EXPECT_FALSE(console.ShownCursor().Visible);
  // Only the delay moved the virtual clock, so the one key was read at 3000.
  EXPECT_EQ(console.KeyReadTimes(), std::vector<long>{3000});
}

}  // namespace
}  // namespace tellora::textmode
