// An import keeps the file's charset: whatever it writes, every later
// command reads back in the same charset.

#include "interchange/charset_choice.h"

#include <gtest/gtest.h>

#include "core/file_charset_rule.h"
#include "interchange/tests/contact_fixtures.h"
#include "tests/support/test_persons.h"

namespace tellora::interchange {
namespace {

using tellora::testing::DirectoryOf;
using tellora::testing::Named;
using testing::Text;

std::vector<Contact> Contacts(const std::vector<ContactText>& texts) {
  std::vector<Contact> contacts;
  for (const ContactText& text : texts) contacts.push_back(testing::ContactOf(text, "in.csv", 2));
  return contacts;
}

struct KeptCase {
  std::vector<Person> Persons;  // the file's, in its bytes
  std::string Comments;         // a new contact's, in UTF-8
  Charset FileCharset;
  std::string Written;  // the comments' bytes in the file
};

class ImportKeepsTheCharset : public ::testing::TestWithParam<KeptCase> {};

TEST_P(ImportKeepsTheCharset, WritesWhatReadsBackInIt) {
  const Directory directory = DirectoryOf(GetParam().Persons);
  ASSERT_EQ(CharsetOfBytes(directory), GetParam().FileCharset);
  const CharsetImport import =
      ImportInFileCharset(directory, Contacts({Text("Ng", "Li", "", "", "", GetParam().Comments)}),
                          std::nullopt, ImportRule::Tolerant);
  ASSERT_TRUE(import.Outcome.Ok());
  EXPECT_EQ(import.Choice.Chosen, GetParam().FileCharset);
  EXPECT_EQ(CharsetOfBytes(import.Outcome.Result), GetParam().FileCharset);
  EXPECT_EQ(import.Outcome.Result.Persons().back().Comments, GetParam().Written);
}

INSTANTIATE_TEST_SUITE_P(Cases, ImportKeepsTheCharset,
                         ::testing::Values(
                             // Code page 437's α, π and δ read as à, ã and ë in Windows-1252.
                             KeptCase{{Named("M\x81ller", "Ann")},
                                      "\xCE\xB1\xCF\x80\xCE\xB4 \xC3\xBC",
                                      Charset::Cp437,
                                      "??? \x81"},
                             // Windows-1252's quotes read as ô and ö in code page 437.
                             KeptCase{{Named("M\xFCller", "Ann")},
                                      "\xE2\x80\x9CHi\xE2\x80\x9D, \xE2\x80\x9C"
                                      "bye\xE2\x80\x9D",
                                      Charset::Windows1252,
                                      "\"Hi\", \"bye\""},
                             // Where they cannot outweigh the file's letters, they stay.
                             KeptCase{
                                 {Named("M\xFCller", "Zo\xEB"), Named("Fran\xE7ois", "G\xE9rard")},
                                 "\xE2\x80\x9CHi\xE2\x80\x9D",
                                 Charset::Windows1252,
                                 "\x93Hi\x94"}),
                         [](const auto& test) { return "case" + std::to_string(test.index); });

TEST(ImportInFileCharset, TellsWhenTheCharsetSetWouldNotReadBackWithoutIt) {
  const Directory directory = DirectoryOf({Named("M\xFCller", "Zo\xEB")});
  const CharsetImport import =
      ImportInFileCharset(directory, Contacts({Text("J\xC3\xBCrgen", "Li", "", "", "", "")}),
                          Charset::Cp437, ImportRule::Tolerant);
  ASSERT_TRUE(import.Outcome.Ok());
  EXPECT_EQ(import.Outcome.Result.Persons().back().Surname, "J\x81rgen");
  EXPECT_EQ(import.Choice.Reason, "");
  ASSERT_FALSE(import.Outcome.Notices.empty());
  EXPECT_EQ(import.Outcome.Notices.back(),
            "without --charset cp437 (or TELLORA_CHARSET) the file's bytes will read as "
            "windows-1252, so keep it set for every program");
}

}  // namespace
}  // namespace tellora::interchange
