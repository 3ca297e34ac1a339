// Inputs as real programs write them, and inputs that must be refused.

#include "interchange/contact_input.h"

#include <gtest/gtest.h>

#include "interchange/tests/contact_fixtures.h"
#include "tests/support/test_files.h"

namespace tellora::interchange {
namespace {

using tellora::testing::Quoted;
using tellora::testing::ReadFile;
using testing::Fixture;
using testing::FixtureFolder;

std::vector<ContactText> Texts(const ContactsRead& read) {
  std::vector<ContactText> texts;
  for (const Contact& contact : read.Contacts) texts.push_back(contact.Text);
  return texts;
}

class SampleExport : public ::testing::TestWithParam<Fixture> {};

TEST_P(SampleExport, ImportsAsItsPersonsAndSaysWhatItDoesNotKeep) {
  const ContactsRead read = ReadContacts(ReadFile(FixtureFolder / GetParam().File), "x");
  ASSERT_FALSE(read.Problem) << read.Problem->Line << ": " << read.Problem->Message;
  const std::vector<ContactText> texts = Texts(read);
  ASSERT_EQ(texts.size(), GetParam().Persons.size());
  for (std::size_t i = 0; i < texts.size(); ++i)
    for (Field field : FileOrder)
      EXPECT_EQ(texts[i].FieldText(field), GetParam().Persons[i].FieldText(field))
          << "person " << i << ", field " << static_cast<int>(field);
  EXPECT_EQ(read.NotKept, GetParam().NotKept);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, SampleExport, ::testing::ValuesIn(testing::Fixtures()),
                         [](const auto& test) {
                           std::string name = test.param.File;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

TEST(ContactInput, NamesEachContactByItsInputAndLine) {
  const ContactsRead read = ReadContacts(ReadFile(FixtureFolder / "google.csv"), "google.csv");
  ASSERT_EQ(read.Contacts.size(), 2u);
  EXPECT_EQ(read.Contacts[0].Input, "google.csv");
  EXPECT_EQ(read.Contacts[0].Line, 2);
  EXPECT_EQ(read.Contacts[1].Line, 5);  // after a record whose quoted fields span lines
}

TEST(ContactInput, ALineBreakInAQuotedCsvFieldIsOneNewLineWhateverItsBytes) {
  const ContactsRead read = ReadContacts(
      "Last Name,Address,Notes\r\nByron,\"12 St James's Square\r\nLondon\",\"a\rb\nc\"\r\n", "x");
  ASSERT_EQ(read.Contacts.size(), 1u);
  EXPECT_EQ(read.Contacts[0].Text.Address, "12 St James's Square\nLondon");
  EXPECT_EQ(read.Contacts[0].Text.Comments, "a\nb\nc");
}

TEST(ContactInput, ReadsUtf16OfEitherByteOrderWithItsMark) {
  const std::string card = "BEGIN:VCARD\nFN:Ada Byron\nEND:VCARD\n";
  for (bool littleEnd : {true, false}) {
    std::string utf16 = littleEnd ? "\xFF\xFE" : "\xFE\xFF";
    for (char c : card) utf16 += littleEnd ? std::string{c, '\0'} : std::string{'\0', c};
    const ContactsRead read = ReadContacts(utf16, "x");
    ASSERT_EQ(read.Contacts.size(), 1u) << (littleEnd ? "little end first" : "big end first");
    EXPECT_EQ(read.Contacts[0].Text.Surname, "Byron");
  }
}

TEST(ContactInput, AnEmptyInputHoldsNoContacts) {
  for (const char* empty : {"", "\r\n\r\n", "\xEF\xBB\xBF", "Last Name,First Name\r\n",
                            "Last Name,First Name\r\n,\r\n\"\",\"\"\r\n,,,\r\n"}) {
    const ContactsRead read = ReadContacts(empty, "x");
    EXPECT_FALSE(read.Problem) << Quoted(empty);
    EXPECT_TRUE(read.Contacts.empty()) << Quoted(empty);
  }
}

struct BadInput {
  std::string Bytes;
  int Line;
  std::string Said;
};

class BadInputs : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadInputs, AreRefusedWithTheirLineAndNoContact) {
  const ContactsRead read = ReadContacts(GetParam().Bytes, "x");
  ASSERT_TRUE(read.Problem) << Quoted(GetParam().Bytes);
  EXPECT_EQ(read.Problem->Line, GetParam().Line);
  EXPECT_NE(read.Problem->Message.find(GetParam().Said), std::string::npos)
      << read.Problem->Message;
  EXPECT_TRUE(read.Contacts.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadInputs,
    ::testing::Values(
        BadInput{"Hello,\nthis is a letter.\n", 1, "neither a vCard nor a CSV"},
        BadInput{"BEGIN:VCARD\nVERSION:3.0\nFN:Ada\n", 1, "no END:VCARD"},
        BadInput{"BEGIN:VCARD\nFN:A\nEND:VCARD\nBEGIN:VCARD\nTEL:1\nEND:VCARD\n", 4,
                 "without a name"},
        BadInput{"BEGIN:VCARD\nFN:Ada\nnonsense\nEND:VCARD\n", 3, "no colon"},
        BadInput{"BEGIN:VCARD\nFN:Ada\nEND:VCARD\nFN:Bob\n", 4, "outside a card"},
        BadInput{"BEGIN:VCARD\nBEGIN:VCARD\n", 2, "a card inside a card"},
        BadInput{"BEGIN:VCARD\nVERSION:3.0\nFN:M\xFCller\nEND:VCARD\n", 3, "not valid UTF-8"},
        BadInput{"BEGIN:VCARD\nN;CHARSET=NO-SUCH:Ada\nEND:VCARD\n", 2, "NO-SUCH"},
        BadInput{"Last Name,First Name\n\"Byron,Ada\n", 2, "never closed"},
        BadInput{"Last Name,First Name\nBy\"ron,Ada\n", 2, "quote out of place"},
        BadInput{"Last Name,First Name\nByron,Ada\nTuring,Alan,extra\n", 3, "3 fields"},
        BadInput{"Last Name,First Name\nByron,Ada\nM\xFCller,J\xFCrgen\n", 3, "not valid UTF-8"},
        BadInput{"\xFF\xFE"
                 "A",
                 1, "not valid UTF-16"}),
    [](const auto& test) { return "case" + std::to_string(test.index); });

}  // namespace
}  // namespace tellora::interchange
