// An import is all or nothing: the directory's limits, long fields and
// contacts that are there already.

#include "interchange/import_merge.h"

#include <gtest/gtest.h>

#include "interchange/tests/contact_fixtures.h"
#include "tests/support/test_persons.h"

namespace tellora::interchange {
namespace {

using tellora::testing::DirectoryOf;
using tellora::testing::NumberedPersons;
using testing::Text;

std::vector<Contact> Contacts(const std::vector<ContactText>& texts) {
  std::vector<Contact> contacts;
  for (const ContactText& text : texts)
    contacts.push_back({text, "in.vcf", 1 + 5 * static_cast<int>(contacts.size())});
  return contacts;
}

std::vector<ContactText> NewPersons(int count) {
  std::vector<ContactText> texts;
  for (int i = 0; i < count; ++i)
    texts.push_back(Text("New" + std::to_string(i), "N", "", "", "", ""));
  return texts;
}

TEST(ImportLimits, AnImportThatDoesNotFitAddsNothingAndSaysHowManyWould) {
  const Directory directory = DirectoryOf(NumberedPersons(1990));
  const ImportOutcome outcome = ImportContacts(directory, Contacts(NewPersons(25)), {});
  EXPECT_FALSE(outcome.Ok());
  EXPECT_EQ(outcome.Result, directory);
  ASSERT_EQ(outcome.Problems.size(), 1u);
  EXPECT_EQ(outcome.Problems[0],
            "no room: the directory holds 1990 of 2000 persons, so 10 of the 25 new contacts "
            "would fit");
}

TEST(ImportLimits, AnImportThatFillsTheDirectoryExactlyIsTaken) {
  const ImportOutcome outcome =
      ImportContacts(DirectoryOf(NumberedPersons(1990)), Contacts(NewPersons(10)), {});
  EXPECT_TRUE(outcome.Ok());
  EXPECT_EQ(outcome.Result.Count(), 2000);
}

TEST(ImportLimits, AFieldOver255BytesStopsTheImportNamingContactAndField) {
  const ContactText longAddress = Text("Byron", "Ada", std::string(256, 'a'), "", "", "");
  const ImportOutcome outcome =
      ImportContacts(DirectoryOf({}), Contacts({NewPersons(1)[0], longAddress}), {});
  EXPECT_FALSE(outcome.Ok());
  EXPECT_TRUE(outcome.Result.IsEmpty());
  ASSERT_EQ(outcome.Problems.size(), 1u);
  EXPECT_EQ(outcome.Problems[0],
            "in.vcf:6 (Ada Byron): address is 256 bytes, more than the 255 a field holds");
}

TEST(ImportLimits, CutCutsAt255NeverInsideALineBreakAndListsEachCut) {
  const std::string comments = std::string(254, 'c') + "\nrest";
  const ContactText contact = Text("Byron", "Ada", std::string(300, 'a'), "", "", comments);
  ImportOptions options;
  options.Cut = true;
  const ImportOutcome outcome = ImportContacts(DirectoryOf({}), Contacts({contact}), options);
  ASSERT_TRUE(outcome.Ok());
  ASSERT_EQ(outcome.Result.Count(), 1);
  EXPECT_EQ(outcome.Result[0].Address, std::string(255, 'a'));
  EXPECT_EQ(outcome.Result[0].Comments, std::string(254, 'c'));
  EXPECT_EQ(outcome.Cut, 1);
  EXPECT_EQ(outcome.Notices,
            (std::vector<std::string>{"in.vcf:1 (Ada Byron): address cut from 300 to 255 bytes",
                                      "in.vcf:1 (Ada Byron): comments cut from 260 to 254 bytes"}));
}

TEST(ImportLimits, LengthIsCountedInTheFilesBytes) {
  std::string accents;
  for (int i = 0; i < 255; ++i) accents += "\xC3\xA9";  // 510 bytes of UTF-8, 255 in the file
  const ImportOutcome outcome =
      ImportContacts(DirectoryOf({}), Contacts({Text("S", "", accents, "", "", "")}), {});
  ASSERT_TRUE(outcome.Ok());
  EXPECT_EQ(outcome.Result[0].Address, std::string(255, '\x82'));
}

TEST(ImportDuplicates, AContactEqualInAllSixFieldsToAPersonThereIsSkipped) {
  const ContactText ada = Text("Byron", "Ada", "London", "1", "ADA@X", "Notes");
  ContactText adaElsewhere = ada;
  adaElsewhere.Address = "Paris";
  const ImportOutcome outcome = ImportContacts(DirectoryOf({testing::AsPerson(ada)}),
                                               Contacts({ada, adaElsewhere, adaElsewhere}), {});
  ASSERT_TRUE(outcome.Ok());
  EXPECT_EQ(outcome.Read, 3);
  EXPECT_EQ(outcome.Skipped, 2);
  EXPECT_EQ(outcome.Added, std::vector<std::size_t>{1});
  EXPECT_EQ(outcome.Result.Count(), 2);
  EXPECT_EQ(outcome.Result[1], testing::AsPerson(adaElsewhere));
  EXPECT_EQ(outcome.Notices,
            (std::vector<std::string>{
                "in.vcf:1 (Ada Byron): skipped, already in the directory",
                "in.vcf:11 (Ada Byron): skipped, the same as in.vcf:6 (Ada Byron)"}));
}

TEST(ImportMessages, NameAContactWithoutTheControlCharactersThatWouldDriveATerminal) {
  const ContactText evil = Text("Byron\x1B]0;owned\x07",
                                "Ada\xC2\x9B"
                                "31m",
                                "", "", "", "");
  const ImportOutcome outcome = ImportContacts(DirectoryOf({}), Contacts({evil, evil}), {});
  ASSERT_EQ(outcome.Notices.size(), 7u);  // three control characters in each, and the skip
  for (const std::string& notice : outcome.Notices)
    EXPECT_EQ(notice.find_first_of("\x07\x1B"), std::string::npos) << notice;
  EXPECT_EQ(outcome.Notices.back(),
            "in.vcf:6 (Ada?31m Byron?]0;owned?): skipped, the same as in.vcf:1 (Ada?31m "
            "Byron?]0;owned?)");
}

TEST(ImportCharset, ACharacterWithoutAByteIsWrittenAsAQuestionMarkAndTold) {
  ImportOptions options;
  options.FileCharset = Charset::Cp437;
  const ImportOutcome outcome = ImportContacts(
      DirectoryOf({}), Contacts({Text("Wa\xC5\x82\xC4\x99sa", "Lech", "", "", "", "")}), options);
  ASSERT_TRUE(outcome.Ok());
  EXPECT_EQ(outcome.Result[0].Surname, "Wa??sa");
  EXPECT_EQ(outcome.Notices,
            (std::vector<std::string>{
                "in.vcf:1 (Lech Wa\xC5\x82\xC4\x99sa): surname: \xC5\x82 (U+0142), which cp437 "
                "has no byte for, written as ?",
                "in.vcf:1 (Lech Wa\xC5\x82\xC4\x99sa): surname: \xC4\x99 (U+0119), which cp437 "
                "has no byte for, written as ?"}));
}

}  // namespace
}  // namespace tellora::interchange
