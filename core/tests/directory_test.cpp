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

TEST(Directory, PositionsCountFromEachProgramsBase) {
  Directory windowed(IndexBase::FromZero);
  Directory text(IndexBase::FromOne);
  for (const char* name : {"A", "B"}) {
    windowed.Append(Named(name, ""));
    text.Append(Named(name, ""));
  }
  EXPECT_EQ(windowed[0].Surname, "A");
  EXPECT_EQ(windowed.LastPosition(), 1);
  EXPECT_EQ(text[1].Surname, "A");
  EXPECT_EQ(text.LastPosition(), 2);
  EXPECT_FALSE(text.HoldsPosition(0));
  EXPECT_FALSE(Directory(IndexBase::FromOne).HoldsPosition(1));
}

TEST(Directory, RefusesThePersonBeyondItsCapacity) {
  Directory directory(IndexBase::FromOne);
  for (int i = 0; i < DirectoryCapacity; ++i) ASSERT_TRUE(directory.Append(Person{}));
  EXPECT_TRUE(directory.IsFull());
  EXPECT_FALSE(directory.Append(Named("one too many", "")));
  EXPECT_EQ(directory.Count(), DirectoryCapacity);
}

TEST(Directory, RemoveMovesTheLastPersonIntoTheGap) {
  Directory directory(IndexBase::FromOne);
  for (const char* name : {"A", "B", "C", "D"}) directory.Append(Named(name, ""));
  directory.Remove(2);
  EXPECT_EQ(Surnames(directory), (std::vector<std::string>{"A", "D", "C"}));
  directory.Remove(3);  // the last position is simply given up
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
