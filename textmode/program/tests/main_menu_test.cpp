/*
 * Checks the main menu from F10 to the chosen item: which keys act, what each item changes and
 * that the screen underneath comes back. The tests play keys through the loop and then compare
 * cells and state. If the keys run out while the menu or a box is open, it stays on the screen and
 * can be compared with a golden picture.
 */
#include "textmode/program/main_menu.h"

#include <gtest/gtest.h>

#include "textmode/program/tests/program_fixture.h"
#include "textmode/program/tests/screen_dump.h"
#include "textmode/screen/keys.h"

namespace tellora::textmode::testing {
namespace {

using MainMenuTest = ProgramTest;

TEST_F(MainMenuTest, MenuGolden) {
  Start(SampleDirectory());
  Extended(ScanF10);
  Run();
  ExpectScreenMatchesGolden(screen, "main_menu");
  EXPECT_FALSE(console.ShownCursor().Visible);
}

TEST_F(MainMenuTest, EscPutsTheScreenBackAndChangesNothing) {
  Start(SampleDirectory());
  Extended(ScanDown);
  Run();
  ScreenCells before = screen.Cells();
  Extended(ScanF10);
  console.Press(KeyEsc);
  Run();
  EXPECT_EQ(screen.Cells(), before);
  EXPECT_EQ(State().Selected, 2);
  EXPECT_TRUE(State().SortBySurname());
}

TEST_F(MainMenuTest, KeysOutsideTheMenuDoNothing) {
  Start(SampleDirectory());
  Extended(ScanF10);
  // None of these is one of the menu's digits 1 to 5. The hex escape stands last because it would
  // swallow a hex digit that followed it.
  console.Type("aZ\r\t\b06789 q\x03");
  Keys({ScanF1, ScanF10, ScanUp, ScanDown, ScanHome, ScanEnd, ScanPgUp, ScanPgDn, ScanIns, ScanDel,
        ScanAltX});
  // Extended keys whose scan codes are the menu's digits choose nothing.
  Keys({'1', '2', '3', '4', '5'});
  Run();
  ExpectScreenMatchesGolden(screen, "main_menu");
  EXPECT_FALSE(State().QuitRequested);
  EXPECT_EQ(State().Count(), 4);
  EXPECT_TRUE(State().SortBySurname());
  EXPECT_EQ(console.Beeps(), 0);
}

// A mark on the pane shows whether the list was drawn again.
TEST_F(MainMenuTest, SortInTheOrderInForceDoesNotRedraw) {
  Start(SampleDirectory());
  // Column 6 of row 4 holds the first letter of the first person, after the row's leading blank.
  // Opening and closing the menu leaves the mark alone, so only a new drawing of the list can
  // remove it.
  screen.GoTo(6, 4);
  screen.WriteChar('#');
  Extended(ScanF10);
  console.Type("1");
  Run();
  EXPECT_EQ(screen.CharacterAt(6, 4), '#');
  EXPECT_TRUE(State().SortBySurname());

  Extended(ScanF10);
  console.Type("2");
  Run();
  EXPECT_FALSE(State().SortBySurname());
  EXPECT_EQ(screen.CharacterAt(6, 4), 'A') << "drawn again by first names";
  screen.GoTo(6, 4);
  screen.WriteChar('#');
  Extended(ScanF10);
  console.Type("2");
  Run();
  EXPECT_EQ(screen.CharacterAt(6, 4), '#');
}

TEST_F(MainMenuTest, SortByFirstNamesKeepsTheHighlightedRow) {
  Start(SampleDirectory());
  Keys({ScanDown, ScanDown, ScanF10});
  console.Type("2");
  Run();
  // The row is kept, not the person: place 3 is the surname Hopper before the switch and the first
  // name Ana after it.
  EXPECT_EQ(State().Selected, 3);
  EXPECT_EQ(State().Top, 1);
  std::vector<std::string> rows;
  for (int row = 4; row <= 7; ++row) {
    std::string text;
    for (int column = 5; column <= 20; ++column)
      text += static_cast<char>(screen.CharacterAt(column, row));
    rows.push_back(text);
  }
  EXPECT_EQ(rows, (std::vector<std::string>{" Ada Byron      ", " Alan Turing    ",
                                            " Ana de la Cruz ", " Grace Hopper   "}));
  // Place 3 with Top 1 is screen row 4 + 2 = 6.
  EXPECT_EQ(screen.AttributeAt(5, 6), 0x4F);
}

TEST_F(MainMenuTest, QuitEndsTheLoopLikeAltX) {
  Start(SampleDirectory());
  Extended(ScanF10);
  console.Type("5x");
  // True means that the loop ended by itself and not for want of keys, so the x is still queued.
  EXPECT_TRUE(Run());
  EXPECT_EQ(console.KeysLeft(), 1);
  EXPECT_EQ(screen.CharacterAt(35, 7), ' ') << "the menu is gone";
}

TEST_F(MainMenuTest, RemoveWithAnEmptyDirectoryClosesTheMenu) {
  Start({});
  ScreenCells before = screen.Cells();
  Extended(ScanF10);
  console.Type("4");
  Run();
  EXPECT_EQ(screen.Cells(), before);
}

TEST_F(MainMenuTest, AddFromTheMenuIntoAnEmptyDirectory) {
  Start({});
  Extended(ScanF10);
  // First names are asked for before the surname, each ended by Enter; the list then shows the
  // surname first, hence the B below.
  console.Type("3Ada\rByron\r");
  Run();
  EXPECT_EQ(State().Count(), 1);
  EXPECT_EQ(State().Selected, 1);
  EXPECT_EQ(screen.CharacterAt(6, 4), 'B');
  EXPECT_EQ(screen.CharacterAt(9, 8), ' ') << "the empty marker is gone";
}

// Add and remove chosen from the menu take the menu box away before they
// draw their own: the screen is the one their keys open.
TEST_F(MainMenuTest, AddAndRemoveFromTheMenuDrawOverThePlainScreen) {
  for (auto [item, golden] : {std::pair{'3', "add_empty"}, std::pair{'4', "remove_box"}}) {
    // Each item needs a new start, because the pass before it ends with its box still on the
    // screen.
    Start(SampleDirectory());
    Extended(ScanF10);
    console.Press(static_cast<std::uint8_t>(item));
    Run();
    ExpectScreenMatchesGolden(screen, golden);
  }
}

TEST_F(MainMenuTest, MenuOpensFromAField) {
  Start(SampleDirectory());
  console.Type("\t\t");
  Extended(ScanF10);
  console.Type("2");
  Run();
  EXPECT_EQ(State().ActiveField, ScreenField::Phone);
  EXPECT_FALSE(State().SortBySurname());
}

}  // namespace
}  // namespace tellora::textmode::testing
