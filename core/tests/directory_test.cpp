/*
 * Checks a person list's positions, its fixed capacity and how removal closes the gap, and the
 * record that DefaultPerson gives. The cases fill a fresh Directory through Append and read it
 * back by position, by Count, or through Surnames, which turns the list into strings so that a
 * whole order is compared at once.
 */
#include "core/directory.h"

#include <gtest/gtest.h>

#include "tests/support/test_persons.h"

namespace tellora {
namespace {

using testing::Named;

std::vector<std::string> Surnames(const Directory& directory) {
  std::vector<std::string> names;
  for (const Person& person : directory.Persons()) names.push_back(person.Surname);
  return names;
}

TEST(Directory, PositionsCountFromZero) {
  Directory directory;
  EXPECT_FALSE(directory.HoldsPosition(0));
  for (const char* name : {"A", "B"}) directory.Append(Named(name, ""));
  EXPECT_EQ(directory[0].Surname, "A");
  EXPECT_EQ(directory[1].Surname, "B");
  EXPECT_TRUE(directory.HoldsPosition(1));
  EXPECT_FALSE(directory.HoldsPosition(2));
  EXPECT_FALSE(directory.HoldsPosition(-1));
}

TEST(Directory, RefusesThePersonBeyondItsCapacity) {
  Directory directory;
  // ASSERT stops the test at the first refusal, since the checks below need a full directory.
  for (int i = 0; i < DirectoryCapacity; ++i) ASSERT_TRUE(directory.Append(Person{}));
  EXPECT_TRUE(directory.IsFull());
  EXPECT_FALSE(directory.Append(Named("one too many", "")));
  EXPECT_EQ(directory.Count(), DirectoryCapacity);
}

TEST(Directory, RemoveMovesTheLastPersonIntoTheGap) {
  Directory directory;
  for (const char* name : {"A", "B", "C", "D"}) directory.Append(Named(name, ""));
  // Position 1 holds B, so D comes down from position 3 and C stays where it is.
  directory.Remove(1);
  EXPECT_EQ(Surnames(directory), (std::vector<std::string>{"A", "D", "C"}));
  directory.Remove(2);  // the last position is simply given up
  EXPECT_EQ(Surnames(directory), (std::vector<std::string>{"A", "D"}));
}

TEST(Person, DefaultPersonIsNevilleNobody) {
  Person person = DefaultPerson();
  EXPECT_EQ(person.Surname, "Nobody");
  EXPECT_EQ(person.FirstNames, "Neville");
  for (Field field : {Field::Address, Field::Phone, Field::EMail, Field::Comments})
    EXPECT_TRUE(person.FieldText(field).empty());
}

}  // namespace
}  // namespace tellora
