/*
 * Checks the name list in two steps: first the text of a single row, built by RowText() without
 * any screen, then browsing through the keyboard loop. The browsing tests watch Selected, Top and
 * LastDrawn, and use a mark written on the pane to tell whether it was drawn again. The last tests
 * cover the empty directory, the round of Tab and the end by Alt+X.
 */
#include <gtest/gtest.h>

#include "textmode/program/browse_key.h"
#include "textmode/program/name_list_pane.h"
#include "textmode/program/tests/program_fixture.h"
#include "textmode/program/tests/screen_dump.h"
#include "textmode/screen/keys.h"

namespace tellora::textmode::testing {
namespace {

struct RowTextCase {
  const char* Surname;
  const char* FirstNames;
  bool BySurname;
  const char* Expected;  // before the filling to 30
};

// The names as they are typed, bytes outside ASCII as \xNN, and the order.
void PrintTo(const RowTextCase& row, std::ostream* out) {
  *out << tellora::testing::Quoted(row.Surname) << ' ' << tellora::testing::Quoted(row.FirstNames);
  *out << (row.BySurname ? " by surname" : " by first names");
}

class RowTextTest : public ::testing::TestWithParam<RowTextCase> {};

TEST_P(RowTextTest, BuildsTheThirtyCharactersOfARow) {
  const RowTextCase& c = GetParam();
  std::string expected = c.Expected;
  // The expected texts have at most 30 characters, so this only fills up with blanks and cuts
  // nothing.
  expected.resize(30, ' ');
  EXPECT_EQ(RowText(Named(c.Surname, c.FirstNames), c.BySurname), expected);
}

// A row starts with a blank, which leaves 29 characters for the names. A surname of 28 letters and
// the comma fill them, and the blank after the comma is cut; of 30 letters the last is lost. In
// surname order the surname is in capitals; in the other order it stays as typed. An empty surname
// brings no comma.
INSTANTIATE_TEST_SUITE_P(
    Rows, RowTextTest,
    ::testing::Values(RowTextCase{"Nobody", "Neville", true, " NOBODY, Neville"},
                      RowTextCase{"Nobody", "Neville", false, " Neville Nobody"},
                      RowTextCase{"de la Cruz", "Ana", true, " DE LA CRUZ, Ana"},
                      RowTextCase{"de la Cruz", "Ana", false, " Ana de la Cruz"},
                      RowTextCase{"", "Plato", true, " Plato"},
                      RowTextCase{"", "Plato", false, " Plato"},
                      RowTextCase{"Homer", "", false, " Homer"}, RowTextCase{"", "", true, ""},
                      RowTextCase{"o'neil-smith", "\xe9mile", true, " O'NEIL-SMITH, \xe9mile"},
                      // Cut after every append: 30 characters leave no room for the comma,
                      // 28 leave room for the comma only.
                      RowTextCase{"abcdefghijklmnopqrstuvwxyzabcd", "Ann", true,
                                  " ABCDEFGHIJKLMNOPQRSTUVWXYZABC"},
                      RowTextCase{"abcdefghijklmnopqrstuvwxyzab", "Ann", true,
                                  " ABCDEFGHIJKLMNOPQRSTUVWXYZAB,"},
                      RowTextCase{"Smith", "Anna Maria Theresa Walburga Amalia", false,
                                  " Anna Maria Theresa Walburga A"}));

// Browsing: (directory size, keys, expected Selected and Top).
struct BrowseCase {
  const char* Name;
  int Count;
  std::vector<std::uint8_t> ScanCodes;
  int Selected;
  int Top;
};

void PrintTo(const BrowseCase& browse, std::ostream* out) { *out << browse.Name; }

class BrowseTest : public ProgramTest, public ::testing::WithParamInterface<BrowseCase> {};

TEST_P(BrowseTest, MovesTheHighlightAndScrollsOnlyAsNeeded) {
  const BrowseCase& c = GetParam();
  Start(NumberedPersons(c.Count));
  for (std::uint8_t code : c.ScanCodes) Extended(code);
  Run();
  EXPECT_EQ(State().Selected, c.Selected);
  EXPECT_EQ(State().Top, c.Top);
  // The start-up leaves LastDrawn at 1, so this also holds where no key moves the highlight, as in
  // UpOnTheFirst.
  EXPECT_EQ(State().LastDrawn, c.Selected) << "the list was drawn after the last key";
}

// A page is ten persons, and Top moves only when the highlight leaves the pane. With 25 persons
// PgDn goes from 1 to 11 with Top 11 - 9 = 2, then to 21 with Top 12, then stops at 25 with Top
// 16. PgUp from there reaches 15, just above the pane, so Top becomes 15.
INSTANTIATE_TEST_SUITE_P(
    Keys, BrowseTest,
    ::testing::Values(
        BrowseCase{"PgDnOnce", 25, {ScanPgDn}, 11, 2},
        BrowseCase{"PgDnTwice", 25, {ScanPgDn, ScanPgDn}, 21, 12},
        BrowseCase{"PgDnStopsAtTheLast", 25, {ScanPgDn, ScanPgDn, ScanPgDn}, 25, 16},
        BrowseCase{"PgUpMakesTheTopRow", 25, {ScanPgDn, ScanPgDn, ScanPgDn, ScanPgUp}, 15, 15},
        BrowseCase{"PgUpStopsAtTheFirst", 25, {ScanPgDn, ScanPgUp, ScanPgUp}, 1, 1},
        BrowseCase{"EndInAShortList", 7, {ScanEnd}, 7, 1},
        BrowseCase{"EndInALongList", 30, {ScanEnd}, 30, 21},
        BrowseCase{"HomeFromTheEnd", 30, {ScanEnd, ScanHome}, 1, 1},
        BrowseCase{"UpOnTheFirst", 30, {ScanUp}, 1, 1},
        BrowseCase{"DownOnTheLast", 30, {ScanEnd, ScanDown}, 30, 21},
        BrowseCase{"DownToTheBottomRow",
                   30,
                   {ScanDown, ScanDown, ScanDown, ScanDown, ScanDown, ScanDown, ScanDown, ScanDown,
                    ScanDown},
                   10,
                   1},
        BrowseCase{"DownScrollsOneRow",
                   30,
                   {ScanDown, ScanDown, ScanDown, ScanDown, ScanDown, ScanDown, ScanDown, ScanDown,
                    ScanDown, ScanDown},
                   11,
                   2},
        BrowseCase{"UpIntoTheTopRow", 30, {ScanEnd, ScanUp, ScanPgUp}, 19, 19},
        BrowseCase{"OnePerson", 1, {ScanDown, ScanPgDn, ScanEnd, ScanUp}, 1, 1}),
    [](const auto& test) { return std::string(test.param.Name); });

TEST_F(ProgramTest, HighlightInTheBottomRowAfterAScroll) {
  Start(NumberedPersons(25));
  Extended(ScanPgDn);
  Run();
  // Person 11 with Top 2 stands in screen row 4 + 9 = 13, the last of the pane.
  ExpectScreenMatchesGolden(screen, "list_scrolled");
}

// A key that leaves Selected as it was draws nothing: a mark put on the
// pane survives it.
TEST_F(ProgramTest, KeysThatMoveNothingRedrawNothing) {
  Start(NumberedPersons(5));
  screen.GoTo(6, 4);
  screen.WriteChar('#');
  Extended(ScanUp);
  Extended(ScanHome);
  // No letters here, since a letter would start a search and could move the highlight.
  console.Type("5\x1b\r\b!\x03");
  Run();
  EXPECT_EQ(screen.CharacterAt(6, 4), '#');
  EXPECT_EQ(State().Selected, 1);

  Extended(ScanEnd);
  Run();
  // With Top 1, person 5 stands in row 4 + 4 = 8. The mark is set only now because End has just
  // drawn the pane anew.
  screen.GoTo(6, 8);
  screen.WriteChar('#');
  Keys({ScanDown, ScanEnd});
  Run();
  EXPECT_EQ(screen.CharacterAt(6, 8), '#') << "Down and End on the last person";
  EXPECT_EQ(State().Selected, 5);
}

TEST_F(ProgramTest, PersonWithoutNamesIsARowOfBlanksHighlightedInRed) {
  // An empty surname sorts before Kant, so the person without names is in the first row and
  // highlighted from the start.
  Start({Named("", ""), Named("Kant", "Immanuel")});
  for (int column = 5; column <= 34; ++column) {
    EXPECT_EQ(screen.CharacterAt(column, 4), ' ') << column;
    EXPECT_EQ(screen.AttributeAt(column, 4), 0x4F) << column;
  }
}

TEST_F(ProgramTest, EmptyDirectoryTakesOnlyTheCommandKeys) {
  Start({});
  ScreenCells before = screen.Cells();
  console.Type("\tab\r");
  Keys({ScanDown, ScanEnd, ScanPgDn, ScanHome});
  Run();
  EXPECT_EQ(State().ActiveField, ScreenField::NameList) << "Tab is ignored";
  EXPECT_EQ(State().Selected, 0);
  EXPECT_EQ(screen.Cells(), before);
  EXPECT_EQ(console.Beeps(), 0) << "a letter starts no search";
}

TEST_F(ProgramTest, EmptyDirectoryOpensTheMainMenu) {
  Start({});
  Extended(ScanF10);
  Run();
  EXPECT_EQ(screen.CharacterAt(35, 7), 'M');
}

TEST_F(ProgramTest, TabCyclesThroughTheFieldsBackToTheList) {
  Start(NumberedPersons(3));
  std::vector<ScreenField> fields;
  // Five stops make the round, so the sixth Tab is at the address again. The active field is kept
  // in the state, so each new Run() goes on where the last one stopped.
  for (int i = 0; i < 6; ++i) {
    console.Press(KeyTab);
    Run();
    fields.push_back(State().ActiveField);
  }
  EXPECT_EQ(fields, (std::vector<ScreenField>{ScreenField::Address, ScreenField::Phone,
                                              ScreenField::EMail, ScreenField::Comments,
                                              ScreenField::NameList, ScreenField::Address}));
}

TEST_F(ProgramTest, AltXEndsTheLoopAfterItsPass) {
  Start(NumberedPersons(3));
  Extended(ScanDown);
  Extended(ScanAltX);
  Extended(ScanDown);
  EXPECT_TRUE(Run());
  EXPECT_TRUE(State().QuitRequested);
  // The Down after Alt+X is not read, or this would be 3.
  EXPECT_EQ(State().Selected, 2);
  EXPECT_EQ(console.KeysLeft(), 1);
}

}  // namespace
}  // namespace tellora::textmode::testing
