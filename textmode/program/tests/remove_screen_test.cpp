/*
 * Removes persons through scripted keys and checks the screen, the highlight and who is left. A
 * test starts a session on a directory, queues its keys, calls Run(), and then looks at State(),
 * the screen and the console.
 */
#include "textmode/program/remove_screen.h"

#include <gtest/gtest.h>

#include "textmode/program/tests/program_fixture.h"
#include "textmode/program/tests/screen_dump.h"
#include "textmode/screen/keys.h"

namespace tellora::textmode::testing {
namespace {

using RemoveScreenTest = ProgramTest;

TEST_F(RemoveScreenTest, BoxGolden) {
  Start(SampleDirectory());
  Extended(ScanDel);
  Run();
  ExpectScreenMatchesGolden(screen, "remove_box");
  EXPECT_FALSE(console.ShownCursor().Visible);
}

// The golden is the one BoxGolden uses: after all these keys the box must still stand unchanged,
// with all four persons kept.
TEST_F(RemoveScreenTest, OnlyYAndNAnswer) {
  Start(SampleDirectory());
  Extended(ScanDel);
  console.Type("\x1b\r\tq1 ");
  Keys({ScanF10, 'Y', 'N'});
  Run();
  ExpectScreenMatchesGolden(screen, "remove_box");
  EXPECT_EQ(State().Count(), 4);
}

TEST_F(RemoveScreenTest, NoLeavesEverythingAsItWas) {
  for (char answer : {'n', 'N'}) {
    Start(SampleDirectory());
    // Moves the highlight off the first person, so that a refusal which reset Selected to 1 would
    // be noticed.
    Extended(ScanDown);
    Run();
    ScreenCells before = screen.Cells();
    Extended(ScanDel);
    console.Press(static_cast<std::uint8_t>(answer));
    Run();
    EXPECT_EQ(screen.Cells(), before) << answer;
    EXPECT_EQ(State().Count(), 4) << answer;
    EXPECT_EQ(State().Selected, 2) << answer;
  }
}

// (persons, Selected and Top before, expected Selected and Top, surnames).
struct RemoveCase {
  const char* Name;
  int Count;
  int Selected, Top;
  int SelectedAfter, TopAfter;
  // When empty, the surnames are not compared and only the count and the numbers are checked.
  std::vector<std::string> SurnamesLeft;
};

void PrintTo(const RemoveCase& removal, std::ostream* out) { *out << removal.Name; }

class RemoveHighlightTest : public ProgramTest, public ::testing::WithParamInterface<RemoveCase> {};

// The highlight keeps its number and the next person moves up to it: removing 2 of 4 leaves
// Selected at 2, now P0003. At the end it steps back to the new count, 4 to 3. Top changes only
// where it would pass Selected: 12 and 12 become 11 and 11, but a Top of 3 stays.
TEST_P(RemoveHighlightTest, KeepsTheNumberAndMovesUpAtTheEnd) {
  const RemoveCase& c = GetParam();
  Start(NumberedPersons(c.Count));
  State().Selected = c.Selected;
  State().Top = c.Top;
  Extended(ScanDel);
  console.Type("y");
  Run();
  EXPECT_EQ(State().Count(), c.Count - 1);
  EXPECT_EQ(State().Selected, c.SelectedAfter);
  EXPECT_EQ(State().Top, c.TopAfter);
  EXPECT_EQ(State().LastDrawn, c.SelectedAfter);
  if (!c.SurnamesLeft.empty()) {
    EXPECT_EQ(Surnames(), c.SurnamesLeft);
  }
}

// OnlyPerson ends with Selected at 0, the value for an empty list, while Top stays at 1.
INSTANTIATE_TEST_SUITE_P(
    Removals, RemoveHighlightTest,
    ::testing::Values(RemoveCase{"Middle", 4, 2, 1, 2, 1, {"P0001", "P0003", "P0004"}},
                      RemoveCase{"First", 4, 1, 1, 1, 1, {"P0002", "P0003", "P0004"}},
                      RemoveCase{"Last", 4, 4, 1, 3, 1, {"P0001", "P0002", "P0003"}},
                      RemoveCase{"LastInTheTopRow", 12, 12, 12, 11, 11, {}},
                      RemoveCase{"LastInTheBottomRow", 12, 12, 3, 11, 3, {}},
                      RemoveCase{"OnlyPerson", 1, 1, 1, 0, 1, {}}),
    [](const auto& test) { return std::string(test.param.Name); });

TEST_F(RemoveScreenTest, RemovingTheOnlyPersonShowsTheEmptyMarker) {
  Start({Named("Nobody", "Neville")});
  Extended(ScanDel);
  console.Type("Y");
  Run();
  ExpectScreenMatchesGolden(screen, "empty_directory");
}

TEST_F(RemoveScreenTest, EmptyDirectoryDrawsNothingAndReadsNoKey) {
  Start({});
  ScreenCells before = screen.Cells();
  Extended(ScanDel);
  console.Type("y");
  Run();
  EXPECT_EQ(screen.Cells(), before);
  EXPECT_EQ(console.KeyReadTimes().size(), 2u) << "Del, then the y in the list";
}

// The order is switched before the keys are read, so the removal must work on the table as sorted
// by first names and leave that order in force.
TEST_F(RemoveScreenTest, RemovesInTheFirstNamesOrderFromTheMenu) {
  Start(SampleDirectory());
  State().SortOrder.SwitchToFirstNamesOrder(State().Directory.Table());
  Extended(ScanF10);
  console.Type("4y");
  Run();
  EXPECT_FALSE(State().SortBySurname());
  std::vector<std::string> firstNames;
  for (const Person& person : State().Directory.Table().Persons())
    firstNames.push_back(person.FirstNames);
  EXPECT_EQ(firstNames, (std::vector<std::string>{"Alan", "Ana", "Grace"}));
  EXPECT_EQ(screen.CharacterAt(20, 9), screen.CharacterAt(19, 9)) << "the box is gone";
}

}  // namespace
}  // namespace tellora::textmode::testing
