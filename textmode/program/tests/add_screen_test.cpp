/*
 * Tests adding a person by playing keys into the text program and looking at the state, the cells
 * and the cursor afterwards. A test calls Start() with a directory, queues Ins and the names, and
 * then Run() works through the queue. Enter ends a name, first names before surname. A test that
 * stops short of the second Enter looks at the box while it is still open.
 */
#include "textmode/program/add_screen.h"

#include <gtest/gtest.h>

#include "textmode/program/tests/program_fixture.h"
#include "textmode/program/tests/screen_dump.h"
#include "textmode/screen/keys.h"

namespace tellora::textmode::testing {
namespace {

using AddScreenTest = ProgramTest;

TEST_F(AddScreenTest, EmptyInputsGolden) {
  Start(SampleDirectory());
  Extended(ScanIns);
  Run();
  ExpectScreenMatchesGolden(screen, "add_empty");
  EXPECT_TRUE(console.ShownCursor().Visible);
  EXPECT_EQ(console.ShownCursor().Column, 26);
  EXPECT_EQ(console.ShownCursor().Row, 14);
}

TEST_F(AddScreenTest, TypedNamesGolden) {
  Start(SampleDirectory());
  Extended(ScanIns);
  console.Type("Mary Ann\rO'Neil-Smith");
  Run();
  ExpectScreenMatchesGolden(screen, "add_typed");
  // The input starts at column 26 and the surname typed has 12 characters: 26 + 12 = 38.
  EXPECT_EQ(console.ShownCursor().Column, 38);
  EXPECT_EQ(console.ShownCursor().Row, 16);
}

TEST_F(AddScreenTest, FullDirectoryShowsTheLimitForFiveSeconds) {
  Start(NumberedPersons(2000));
  Extended(ScanDown);
  Run();
  ScreenCells before = screen.Cells();
  long start = console.Clock();
  Extended(ScanIns);
  Extended(ScanDown);
  Run();
  // The box is gone by the time Run() returns, so the cells are those shown during the wait.
  ExpectCellsMatchGolden(console.ShownAtLastDelay(), "add_limit");
  EXPECT_EQ(console.Clock() - start, 5000);
  std::vector<long> times = console.KeyReadTimes();
  ASSERT_GE(times.size(), 2u);
  EXPECT_EQ(times.back() - times[times.size() - 2], 5000)
      << "the key typed meanwhile is read after the wait";
  EXPECT_EQ(State().Count(), 2000);
  EXPECT_EQ(State().Selected, 3) << "the Down typed meanwhile still moves";
  // The cells hold a character and its attribute in turn, 80 columns to a row, so column 21 of row
  // 10 is at (9 * 80 + 20) * 2 = 1480.
  EXPECT_EQ(screen.CharacterAt(21, 10), before[(9 * 80 + 20) * 2]) << "the box is gone";
}

TEST_F(AddScreenTest, TheLastFreePlaceCanBeFilled) {
  Start(NumberedPersons(1999));
  Extended(ScanIns);
  // The second Enter leaves the surname empty: one name is enough for a person.
  console.Type("Zed\r\r");
  Run();
  EXPECT_EQ(State().Count(), 2000);
}

TEST_F(AddScreenTest, NewPersonDoesNotTakeTheHighlight) {
  Start(SampleDirectory());
  Keys({ScanDown, ScanDown});
  Extended(ScanIns);
  console.Type("Abe\rAaron\r");
  Run();
  // Selected is a number and not a person. It stood on Hopper, and Aaron, sorted in at the front,
  // moves everybody down by one, so 3 is now de la Cruz.
  EXPECT_EQ(State().Selected, 3);
  EXPECT_EQ(State().Top, 1);
  EXPECT_EQ(Surnames(),
            (std::vector<std::string>{"Aaron", "Byron", "de la Cruz", "Hopper", "Turing"}));
  // Entry 1 is in row 4, so entry 3 is in row 6; 0x4F is white on red, the highlight.
  EXPECT_EQ(screen.AttributeAt(5, 6), 0x4F);
  EXPECT_EQ(screen.CharacterAt(6, 6), 'D') << "entry 3 now shows who was second";
}

TEST_F(AddScreenTest, FirstPersonOfAnEmptyDirectoryIsHighlighted) {
  Start({});
  Extended(ScanIns);
  console.Type("\rPlato\r");
  Run();
  EXPECT_EQ(State().Selected, 1);
  EXPECT_EQ(State().Top, 1);
  EXPECT_EQ(screen.AttributeAt(5, 4), 0x4F);
}

// Two empty names start again at the first names, not at the surname.
TEST_F(AddScreenTest, BothNamesEmptyAreAskedAgain) {
  Start(SampleDirectory());
  Extended(ScanIns);
  // Esc does nothing in either round. The two Enters give two empty names, and the John that
  // follows has to land in the first names.
  console.Press(KeyEsc).Type("\r\r\x1bJohn\rDoe\r");
  Run();
  EXPECT_EQ(State().Count(), 5);
  EXPECT_EQ(Surnames().front(), "Byron");
  EXPECT_EQ(PersonAt(3).Surname, "Doe");
  EXPECT_EQ(PersonAt(3).FirstNames, "John");
  EXPECT_FALSE(screen.CursorVisible());
}

TEST_F(AddScreenTest, BackspaceIsWipedOutByTheBlankAfterTheName) {
  Start(SampleDirectory());
  Extended(ScanIns);
  console.Type("Ann\b");
  Run();
  EXPECT_EQ(screen.CharacterAt(27, 14), 'n');
  EXPECT_EQ(screen.CharacterAt(28, 14), ' ');
  EXPECT_EQ(screen.AttributeAt(28, 14), 0x0F);
  // The three letters stood in columns 26 to 28, so the cursor is back on the last one's cell.
  EXPECT_EQ(console.ShownCursor().Column, 28);
}

TEST_F(AddScreenTest, NamesTakeOnlyTheirCharacters) {
  Start({});
  Extended(ScanIns);
  console.Type("\bJo3.h,n \"Q\"\xe9\t\x1b");
  // The 'A' goes in as a scan code here and must not turn up as a letter in the name.
  Keys({ScanUp, ScanHome, ScanF1, ScanDel, 'A'});
  console.Type("\r" + std::string(31, 'x') + "\b\by\r");
  Run();
  EXPECT_EQ(PersonAt(1).FirstNames, "John \"Q\"");
  // The 31st x is refused at 30 characters; two backspaces leave 28, and the y follows.
  EXPECT_EQ(PersonAt(1).Surname, std::string(28, 'x') + "y");
}

TEST_F(AddScreenTest, SortsAgainInTheOrderInForce) {
  Start(SampleDirectory());
  State().SortOrder.SwitchToFirstNamesOrder(State().Directory.Table());
  Extended(ScanIns);
  // Aaron Zz is first by first names but would be last by surname, so the result tells which order
  // was used.
  console.Type("Aaron\rZz\r");
  Run();
  EXPECT_FALSE(State().SortBySurname());
  EXPECT_EQ(PersonAt(1).FirstNames, "Aaron");
  // Equal again only because ShowList() has drawn since the add.
  EXPECT_EQ(State().LastDrawn, State().Selected);
}

// After the add the screen is the main screen of the grown directory, as
// a fresh start on it draws it.
TEST_F(AddScreenTest, TheBoxIsTakenAwayAfterwards) {
  Start(SampleDirectory());
  Extended(ScanIns);
  console.Type("Konrad\rZuse\r");
  Run();
  std::vector<Person> grown = SampleDirectory();
  grown.push_back(Named("Zuse", "Konrad"));
  EXPECT_EQ(screen.Cells(), FreshStartScreen(grown));
}

}  // namespace
}  // namespace tellora::textmode::testing
