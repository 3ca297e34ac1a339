/*
 * Checks the keys that persons are sorted by, the order the keys compare in, and the two sorts
 * built on them. Each sort runs beside a plain reference sort on the same persons and must give
 * the same result. Since different persons can have equal keys, they carry a tag in Comments, and
 * Tags reads the tags back, so a comparison shows the exact permutation and not just that the list
 * is sorted. The last tests follow TextSortOrder, which remembers the order in force between
 * calls.
 */
#include "core/sort_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "core/tests/reference_sorts.h"
#include "tests/support/test_persons.h"

namespace tellora {
namespace {

Person Named(const std::string& surname, const std::string& firstNames,
             const std::string& tag = "") {
  // Without testing:: this call would match the function itself, through the default tag, and
  // never return.
  Person person = testing::Named(surname, firstNames);
  person.Comments = tag;  // tells apart persons whose names are equal
  return person;
}

std::vector<std::string> Tags(const Directory& directory) {
  std::vector<std::string> tags;
  for (const Person& person : directory.Persons()) tags.push_back(person.Comments);
  return tags;
}

// By surname only the surname is upper-cased; by first names nothing is. The separator stays even
// between empty names, so a key is not empty for a person without a name.
TEST(ListKey, FollowsTheOrder) {
  Person neville = DefaultPerson();
  EXPECT_EQ(ListKey(neville, true), "NOBODY, Neville");
  EXPECT_EQ(ListKey(neville, false), "Neville Nobody");
  EXPECT_EQ(ListKey(Named("", ""), true), ", ");
  EXPECT_EQ(ListKey(Named("", ""), false), " ");
  EXPECT_EQ(ListKey(Named("m\xfcller", "j"), true), "M\xfcLLER, j");  // only a to z change
}

TEST(ListKey, LongNamesAreCutAt255) {
  // Joined, the names take 402 bytes by surname and 401 by first names, so both keys have to be
  // cut.
  Person person = Named(std::string(200, 's'), std::string(200, 'f'));
  EXPECT_EQ(ListKey(person, true).size(), MaxListKeyBytes);
  EXPECT_EQ(ListKey(person, false).size(), MaxListKeyBytes);
}

// Both names are upper-cased here, unlike in ListKey, and a short key is not padded: "DE VRIES,
// JAN" stays at 13 bytes.
TEST(SortKey, Is28UpperCasedBytesOfTheJoinedNames) {
  EXPECT_EQ(SortKey(Named("de Vries", "Jan"), true), "DE VRIES, JAN");
  EXPECT_EQ(SortKey(Named("de Vries", "Jan"), false), "JAN DE VRIES");
  // A 27-character surname ends its key in the comma, without the blank.
  std::string surname(27, 'a');
  EXPECT_EQ(SortKey(Named(surname, "Bo"), true), std::string(27, 'A') + ",");
  // Names that agree in their first 28 characters but for case are equal.
  EXPECT_EQ(SortKey(Named(std::string(28, 'x'), "A"), true),
            SortKey(Named(std::string(28, 'X'), "B"), true));
}

TEST(KeyLess, ComparesUnsignedBytesAndPrefixesFirst) {
  EXPECT_TRUE(KeyLess("AB", "ABC"));
  EXPECT_FALSE(KeyLess("ABC", "AB"));
  // Z is 0x5A and a is 0x61, so capitals come first. In the next check a signed char would make
  // 0x80 negative and put it before Z.
  EXPECT_TRUE(KeyLess("Z", "a"));
  EXPECT_TRUE(KeyLess("ZZZ", "\x80"));  // bytes 128 to 255 after every letter
  EXPECT_FALSE(KeyLess("same", "same"));
}

using testing::DirectoryOf;
using testing::RestartingExchangeSort;

// The reference exchanges only neighbours that are strictly out of order, so equal keys keep their
// first order, and SortByListKeys must keep it too. Drawing from ten names, several alike but for
// case, makes equal keys frequent.
TEST(SortByListKeys, GivesExactlyTheOrderOfTheRestartingExchangeSort) {
  const std::vector<std::string> names = {"de Vries", "De Vries", "DE VRIES", "Ann", "ann",
                                          "Bob",      "",         "\xe9mile", "Zoe", "zoe"};
  std::mt19937 random(20261222);
  for (int trial = 0; trial < 400; ++trial) {
    std::uniform_int_distribution<std::size_t> pick(0, names.size() - 1);
    int count = std::uniform_int_distribution<int>(0, 40)(random);
    std::vector<Person> persons;
    for (int i = 0; i < count; ++i)
      persons.push_back(Named(names[pick(random)], names[pick(random)], std::to_string(i)));
    for (bool bySurname : {true, false}) {
      Directory expected = DirectoryOf(persons);
      RestartingExchangeSort(expected, bySurname);
      Directory sorted = DirectoryOf(persons);
      SortByListKeys(sorted, bySurname);
      ASSERT_EQ(Tags(sorted), Tags(expected)) << "trial " << trial << " bySurname " << bySurname;
    }
  }
}

TEST(SortByListKeys, ByFirstNamesKeepsCase) {
  Directory directory =
      DirectoryOf({Named("X", "anna", "a"), Named("X", "Zed", "Z"), Named("X", "Bo", "B")});
  // Upper-casing would put anna first; as typed, B and Z come before the small a.
  SortByListKeys(directory, false);
  EXPECT_EQ(Tags(directory), (std::vector<std::string>{"B", "Z", "a"}));
}

struct QuickSortCase {
  const char* name;
  std::vector<Person> persons;
  std::vector<std::string> expected;  // tags in the sorted order
};

void PrintTo(const QuickSortCase& testCase, std::ostream* out) { *out << testCase.name; }

// Worked by hand through the quicksort's steps: equal keys do not keep
// their order, and these orders are the ones the steps give.
class QuickSortBySortKeysTest : public ::testing::TestWithParam<QuickSortCase> {};

TEST_P(QuickSortBySortKeysTest, PlacesEqualKeysAsItsStepsDo) {
  Directory directory = DirectoryOf(GetParam().persons);
  QuickSortBySortKeys(directory, true);
  EXPECT_EQ(Tags(directory), GetParam().expected);
}

// PivotBelowTwoEqual by the reference's steps: the pivot is Adams, the lower scan stops at once on
// b1, and the upper one comes down to meet it at position 0. Exchanging positions 0 and 2 gives a,
// b2, b1; the pair left over is equal and stays.
INSTANTIATE_TEST_SUITE_P(
    HandChecked, QuickSortBySortKeysTest,
    ::testing::Values(
        QuickSortCase{"TwoEqualStay", {Named("B", "", "1"), Named("b", "", "2")}, {"1", "2"}},
        QuickSortCase{"PivotBelowTwoEqual",
                      {Named("Baker", "", "b1"), Named("BAKER", "", "b2"), Named("Adams", "", "a")},
                      {"a", "b2", "b1"}},
        QuickSortCase{"PivotBelowThreeEqual",
                      {Named("Baker", "", "b1"), Named("baker", "", "b2"), Named("Baker", "", "b3"),
                       Named("Adams", "", "a")},
                      {"a", "b2", "b3", "b1"}},
        QuickSortCase{"Distinct",
                      {Named("Clark", "", "c"), Named("Adams", "", "a"), Named("Brown", "", "b"),
                       Named("\xc4rger", "", "x"), Named("", "", "e")},
                      {"e", "a", "b", "c", "x"}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The directories the quicksort meets: the file as the text program saves
// it (sorted, equal keys in the order the sort left them), the same the
// other way round, unsorted, and with few or no different keys. Names of
// mixed case make persons whose keys are equal.
enum class Shape { Sorted, Saved, Reverse, Random, AllEqual, FewDistinct };

struct ShapeName {
  Shape shape;
  const char* name;
};
constexpr ShapeName Shapes[] = {
    {Shape::Sorted, "sorted"}, {Shape::Saved, "saved"},        {Shape::Reverse, "reverse"},
    {Shape::Random, "random"}, {Shape::AllEqual, "all equal"}, {Shape::FewDistinct, "few distinct"},
};

std::string RandomName(std::mt19937& random) {
  static const std::string letters = "aAbBcCdDzZ \xe9\xc9-,";
  std::string name(std::uniform_int_distribution<std::size_t>(0, 35)(random), ' ');
  for (char& c : name) c = letters[std::uniform_int_distribution<std::size_t>(0, 15)(random)];
  return name;
}

std::vector<Person> PersonsShaped(Shape shape, int count, bool bySurname) {
  // The seed comes from count and shape alone, so both orders start from the same names and a
  // failure can be repeated.
  std::mt19937 random(static_cast<std::uint32_t>(count) * 7 + static_cast<std::uint32_t>(shape));
  const char* fewNames[] = {"Adams", "ADAMS", "Brown", "brown", "Clark"};
  std::vector<Person> persons = testing::NumberedPersons(count);  // in order either way
  for (Person& person : persons) {
    if (shape == Shape::Random || shape == Shape::Saved)
      person = Named(RandomName(random), RandomName(random));
    // Both spellings give the same upper-cased key, so only the sort's steps decide where a person
    // ends up.
    if (shape == Shape::AllEqual) person = Named(random() % 2 ? "smith" : "SMITH", "jo");
    if (shape == Shape::FewDistinct) person = Named(fewNames[random() % 5], fewNames[random() % 5]);
  }
  if (shape == Shape::Reverse) std::reverse(persons.begin(), persons.end());
  // Numbered only now, because the loop above replaces whole persons and would lose their tags.
  for (std::size_t i = 0; i < persons.size(); ++i) persons[i].Comments = std::to_string(i);
  if (shape == Shape::Saved) {
    Directory saved = DirectoryOf(persons);
    testing::StepForStepQuickSort(saved, bySurname).Sort();
    persons = saved.Persons();
  }
  return persons;
}

TEST(QuickSortBySortKeys, GivesExactlyThePermutationOfTheStepForStepQuickSort) {
  for (const ShapeName& shape : Shapes) {
    // In the reference 0 and 1 persons return at once, 2 are compared directly, and 3 are the
    // first to need a pivot. Sorted input takes only the pivot off each range, so 2000 persons
    // cost it about two million comparisons and calls nested nearly 2000 deep.
    for (int count : {0, 1, 2, 3, 4, 7, 31, 100, 2000}) {
      for (bool bySurname : {true, false}) {
        SCOPED_TRACE(::testing::Message() << shape.name << ", " << count << " persons, by "
                                          << (bySurname ? "surname" : "first names"));
        Directory expected = DirectoryOf(PersonsShaped(shape.shape, count, bySurname));
        Directory sorted = expected;
        testing::StepForStepQuickSort(expected, bySurname).Sort();
        QuickSortBySortKeys(sorted, bySurname);
        ASSERT_EQ(Tags(sorted), Tags(expected));
        ASSERT_EQ(sorted, expected);
      }
    }
  }
}

TEST(TextSortOrder, SortsOnlyWhenTheOrderChanges) {
  // These two are already in order by first names and change places by surname, so each switch
  // shows in the tags.
  Directory directory = DirectoryOf({Named("B", "a", "1"), Named("A", "b", "2")});
  TextSortOrder order;
  EXPECT_FALSE(order.SortBySurname());
  EXPECT_TRUE(order.SwitchToSurnameOrder(directory));
  EXPECT_EQ(Tags(directory), (std::vector<std::string>{"2", "1"}));
  EXPECT_FALSE(order.SwitchToSurnameOrder(directory));
  EXPECT_TRUE(order.SwitchToFirstNamesOrder(directory));
  EXPECT_FALSE(order.SortBySurname());
  EXPECT_EQ(Tags(directory), (std::vector<std::string>{"1", "2"}));
  EXPECT_FALSE(order.SwitchToFirstNamesOrder(directory));
}

TEST(TextSortOrder, SortAgainKeepsTheOrderInForce) {
  Directory directory;
  TextSortOrder order;
  order.SwitchToSurnameOrder(directory);  // an empty directory still takes the order
  directory.Append(Named("B", "", "1"));
  directory.Append(Named("A", "", "2"));
  order.SortAgain(directory);
  EXPECT_TRUE(order.SortBySurname());
  EXPECT_EQ(Tags(directory), (std::vector<std::string>{"2", "1"}));
  order.SwitchToFirstNamesOrder(directory);
  // This person has no name at all, so the key is a prefix of the other two and comes first.
  directory.Append(Named("", "", "3"));
  order.SortAgain(directory);
  EXPECT_FALSE(order.SortBySurname());
  EXPECT_EQ(Tags(directory).front(), "3");
}

}  // namespace
}  // namespace tellora
