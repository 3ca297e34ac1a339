#include "textmode/program/main_screen.h"

#include <gtest/gtest.h>

#include "textmode/program/tests/program_fixture.h"
#include "textmode/program/tests/screen_dump.h"
#include "textmode/program/text_program.h"

namespace tellora::textmode::testing {
namespace {

using MainScreenTest = ProgramTest;

TEST_F(MainScreenTest, FinishedMainScreenWithTheFirstPersonHighlighted) {
  Start(SampleDirectory());
  ExpectScreenMatchesGolden(screen, "main_screen");
}

TEST_F(MainScreenTest, EmptyDirectoryShowsTheMarkerAndBlankFields) {
  Start({});
  EXPECT_EQ(State().Selected, 0);
  EXPECT_EQ(State().Top, 1);
  ExpectScreenMatchesGolden(screen, "empty_directory");
}

TEST_F(MainScreenTest, StartUpSortsBySurnameAndHidesTheCursor) {
  screen.SetCursorVisible(true);
  Start(SampleDirectory());
  EXPECT_TRUE(State().SortBySurname());
  EXPECT_EQ(Surnames(), (std::vector<std::string>{"Byron", "de la Cruz", "Hopper", "Turing"}));
  EXPECT_EQ(State().Selected, 1);
  EXPECT_EQ(State().LastDrawn, 1);
  EXPECT_FALSE(screen.CursorVisible());
}

// The loaded table counts from 0; the program's persons from 1.
TEST_F(MainScreenTest, StartUpCountsThePersonsFromOne) {
  StartUp(program, DirectoryOf({Named("Zorn", "Anna"), Named("Adams", "Bert")}));
  EXPECT_EQ(PersonAt(1).Surname, "Adams");
  EXPECT_EQ(PersonAt(State().Count()).Surname, "Zorn");
}

// The shade fills rows 1 to 24 and stops before the hint line, so the
// screen never scrolls and the last cell keeps the hint line's colours.
TEST_F(MainScreenTest, DrawingNeverScrolls) {
  DrawMainScreen(screen);
  for (int column = 1; column <= 80; ++column) {
    EXPECT_EQ(screen.CharacterAt(column, 1), 176) << column;
    EXPECT_EQ(screen.CharacterAt(column, 24), 176) << column;
  }
  EXPECT_EQ(screen.CharacterAt(80, 25), ' ');
  EXPECT_EQ(screen.AttributeAt(80, 25), 0x70);
}

}  // namespace
}  // namespace tellora::textmode::testing
