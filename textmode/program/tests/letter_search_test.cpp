/*
 * Checks the jump to the first person whose sort field starts with a typed letter. A table of
 * cases sends movement keys and then a letter through the keyboard loop and compares highlight,
 * top row and beeps. Two single tests look at the box shown when nobody matches, one of them by
 * calling LetterSearch() directly. Places count from 1 and the pane holds ten rows.
 */
#include "textmode/program/letter_search.h"

#include <gtest/gtest.h>

#include "textmode/program/tests/program_fixture.h"
#include "textmode/program/tests/screen_dump.h"
#include "textmode/screen/keys.h"

namespace tellora::textmode::testing {
namespace {

std::vector<Person> BySurnames(std::initializer_list<const char*> surnames) {
  std::vector<Person> persons;
  for (const char* surname : surnames) persons.push_back(Named(surname, ""));
  return persons;
}

// (directory, keys before the letter, letter, expected Selected and Top).
struct SearchCase {
  // Also becomes part of the googletest name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* Name;
  std::vector<Person> Persons;
  bool ByFirstNames;
  std::vector<std::uint8_t> ScanCodes;
  char Letter;
  int Selected;
  int Top;
  bool Found;
};

void PrintTo(const SearchCase& search, std::ostream* out) { *out << search.Name; }

class LetterSearchTest : public ProgramTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(LetterSearchTest, HighlightsTheFirstOfTheRun) {
  const SearchCase& c = GetParam();
  Start(c.Persons);
  // The order is switched in the state directly, without the menu, and must come before the keys,
  // which already act on the sorted list.
  if (c.ByFirstNames) State().SortOrder.SwitchToFirstNamesOrder(State().Directory.Table());
  for (std::uint8_t code : c.ScanCodes) Extended(code);
  Run();
  console.Press(static_cast<std::uint8_t>(c.Letter));
  Run();
  EXPECT_EQ(State().Selected, c.Selected);
  EXPECT_EQ(State().Top, c.Top);
  // Beeps are counted from the start, so the movement keys must be silent too.
  EXPECT_EQ(console.Beeps(), c.Found ? 0 : 1);
}

const std::vector<Person> FivePersons = BySurnames({"Adams", "Baker", "Baker", "Brown", "Clark"});
std::vector<Person> FortyWithSurnamesAt(int from, const char* surname) {
  std::vector<Person> persons = NumberedPersons(40);
  // Adding 100 gives every number three digits, so that text order is number order: person 25 gets
  // Q125 and person 40 Q140. The new surnames must sort after the ones kept, or person 25 would
  // not stay at place 25.
  for (int i = from; i <= 40; ++i) persons[i - 1].Surname = surname + std::to_string(i + 100);
  return persons;
}
// Persons 1 to 11 start with A, 12 to 40 with B.
std::vector<Person> ElevenThenTheRest() {
  std::vector<Person> persons;
  for (int i = 1; i <= 40; ++i)
    persons.push_back(Named((i <= 11 ? "A" : "B") + std::to_string(i + 100), ""));
  return persons;
}

// In FoundAboveBecomesTheTopRow, End goes to 40 with Top 31, PgUp to 30 with Top 30, and b finds
// B112 at place 12, above the pane, so Top becomes 12 too. A hit at 25 from the start lies below
// the pane and gives Top 25 - 9 = 16. A search that fails leaves the highlight alone: NoneFound
// stays at 2.
INSTANTIATE_TEST_SUITE_P(
    Letters, LetterSearchTest,
    ::testing::Values(
        SearchCase{"FirstOfTwoEqual", FivePersons, false, {}, 'b', 2, 1, true},
        SearchCase{"CapitalLetter", FivePersons, false, {}, 'B', 2, 1, true},
        SearchCase{"SameLetterAgainFromBelow", FivePersons, false, {ScanEnd}, 'b', 2, 1, true},
        SearchCase{"LastPerson", FivePersons, false, {}, 'c', 5, 1, true},
        SearchCase{"FirstPerson", FivePersons, false, {ScanEnd}, 'a', 1, 1, true},
        SearchCase{"NoneFound", FivePersons, false, {ScanDown}, 'z', 2, 1, false},
        SearchCase{
            "NoneBetweenTwoLetters", BySurnames({"Adams", "Clark"}), false, {}, 'b', 1, 1, false},
        SearchCase{
            "NoneBeforeTheFirst", BySurnames({"Mann", "Nolde"}), false, {}, 'a', 1, 1, false},
        SearchCase{"OnePersonFound", BySurnames({"Kant"}), false, {}, 'k', 1, 1, true},
        SearchCase{"OnePersonNotFound", BySurnames({"Kant"}), false, {}, 'h', 1, 1, false},
        SearchCase{
            "AllMatch", BySurnames({"Mann", "Marx", "Mill"}), false, {ScanEnd}, 'm', 1, 1, true},
        SearchCase{
            "EmptySortFieldNeverMatches", BySurnames({"", "", "Zola"}), false, {}, 'z', 3, 1, true},
        SearchCase{
            "OnlyTheLastBelowThePane", FortyWithSurnamesAt(40, "Z"), false, {}, 'z', 40, 31, true},
        SearchCase{"FoundBelowBecomesTheBottomRow",
                   FortyWithSurnamesAt(25, "Q"),
                   false,
                   {},
                   'q',
                   25,
                   16,
                   true},
        SearchCase{"FoundAboveBecomesTheTopRow",
                   ElevenThenTheRest(),
                   false,
                   {ScanEnd, ScanPgUp},
                   'b',
                   12,
                   12,
                   true},
        SearchCase{"ByFirstNames",
                   {Named("Zorn", "Anna"), Named("Adams", "Bert"), Named("Young", "Carl")},
                   true,
                   {},
                   'b',
                   2,
                   1,
                   true},
        SearchCase{"ByFirstNamesIgnoresTheSurname",
                   {Named("Zorn", "Anna"), Named("Adams", "Bert")},
                   true,
                   {},
                   'z',
                   1,
                   1,
                   false}),
    [](const auto& test) { return std::string(test.param.Name); });

TEST_F(ProgramTest, NotFoundKeepsTheKeysTypedDuringTheWait) {
  Start(FivePersons);
  console.Type("zb");
  Run();
  ExpectCellsMatchGolden(console.ShownAtLastDelay(), "not_found");
  EXPECT_EQ(console.Beeps(), 1);
  // The z is read at 0 and the b only after the wait of 3000 milliseconds.
  EXPECT_EQ(console.KeyReadTimes(), (std::vector<long>{0, 3000}));
  EXPECT_EQ(State().Selected, 2) << "the b typed during the wait still acts";
}

// The box is what the console shows during the wait; afterwards the
// screen is as before.
TEST_F(ProgramTest, NotFoundBoxIsShownThenPutBack) {
  Start(FivePersons);
  ScreenCells before = screen.Cells();
  LetterSearch(program, 'z');
  EXPECT_EQ(console.Clock(), 3000);
  // No key is read after the call, so the console still shows the box although the screen's own
  // cells have already been put back.
  ExpectCellsMatchGolden(console.Shown(), "not_found");
  EXPECT_EQ(screen.Cells(), before);
}

}  // namespace
}  // namespace tellora::textmode::testing
