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

// A contact of in.vcf at a line.
Contact ContactOf(const ContactText& text, int line = 1) {
  return testing::ContactOf(text, "in.vcf", line);
}

std::vector<Contact> Contacts(const std::vector<ContactText>& texts) {
  std::vector<Contact> contacts;
  for (const ContactText& text : texts)
    contacts.push_back(ContactOf(text, 1 + 5 * static_cast<int>(contacts.size())));
  return contacts;
}

// Each surname is different, New0, New1 and so on, or the import would skip the later ones as
// duplicates and the counts would not hold.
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
  // The ten that would fit are not added either: the result is the directory as it was given.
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
  // The limit itself is allowed: 1990 and 10 make exactly 2000.
  EXPECT_EQ(outcome.Result.Count(), 2000);
}

TEST(ImportStrict, RefusesAFieldOver255BytesNamingContactAndFieldAndEveryOtherLoss) {
  const ContactText longAddress = Text("Byron", "Ada", std::string(256, 'a'), "", "", "");
  Contact photo = ContactOf(Text("Hopper", "Grace", "", "", "", ""), 9);
  photo.NotKept = {"PHOTO"};
  std::vector<Contact> contacts = Contacts({NewPersons(1)[0], longAddress});
  contacts.push_back(photo);
  contacts.push_back(ContactOf(Text("Wa\xC5\x82\xC4\x99sa", "Lech", "", "", "", ""), 12));
  const ImportOutcome outcome =
      ImportContacts(DirectoryOf({}), contacts, {Charset::Cp437, ImportRule::Strict});
  EXPECT_FALSE(outcome.Ok());
  EXPECT_TRUE(outcome.Result.IsEmpty());
  // The strict rule turns each loss into a problem and goes on to the last contact instead of
  // stopping at the first, so the user sees them all in one run. They come in the order of the
  // contacts, with one for each character that has no byte.
  EXPECT_EQ(outcome.Problems,
            (std::vector<std::string>{
                "in.vcf:6 (Ada Byron): address is 256 bytes, more than the 255 a field holds",
                "in.vcf:9 (Grace Hopper): PHOTO has no place in a person",
                "in.vcf:12 (Lech Wa\xC5\x82\xC4\x99sa): surname: \xC5\x82 (U+0142), which cp437 "
                "has no byte for, written as l",
                "in.vcf:12 (Lech Wa\xC5\x82\xC4\x99sa): surname: \xC4\x99 (U+0119), which cp437 "
                "has no byte for, written as e"}));
}

TEST(ImportFitting, CutsALongFieldAt255NeverInsideALineBreakAndListsEachCut) {
  // A line break takes two bytes in the file, so the address is 254 + 2 + 6 = 262 bytes. A cut at
  // 255 would keep the first byte of the break and drop the second, so the cut moves back to 254.
  // The telephone has no break and is cut at 255 exactly.
  const std::string address = std::string(254, 'a') + "\nLondon";
  const ImportOutcome outcome =
      ImportContacts(DirectoryOf({}),
                     Contacts({Text("Byron", "Ada", address, std::string(300, '1'), "", "")}), {});
  ASSERT_TRUE(outcome.Ok());
  ASSERT_EQ(outcome.Result.Count(), 1);
  EXPECT_EQ(outcome.Result[0].Address, std::string(254, 'a'));
  EXPECT_EQ(outcome.Result[0].Phone, std::string(255, '1'));
  // Cut counts contacts, not fields: two fields were cut here, both of one contact.
  EXPECT_EQ(outcome.Cut, 1);
  // NotWhole holds places in the list of contacts given to the import, not places in the
  // directory.
  EXPECT_EQ(outcome.NotWhole, std::vector<std::size_t>{0});
  EXPECT_EQ(outcome.Notices, (std::vector<std::string>{
                                 "in.vcf:1 (Ada Byron): address cut from 262 to 254 bytes",
                                 "in.vcf:1 (Ada Byron): telephone cut from 300 to 255 bytes"}));
}

// The comments keep the lines a user needs most, whole and in their
// order, and the notes come last, cut to what room is left.
TEST(ImportFitting, CommentsKeepWholeLinesInTheirOrderAndCutTheNotesLast) {
  // The fax line is 253 bytes. After the home line, which takes 29 with its break, it can't fit in
  // 255, so it is left out whole. The shorter e-mail line behind it still goes in.
  const std::string fax = "Phone (fax): " + std::string(240, '9');
  const std::string lines = "Phone (home): 020 7946 0018\n" + fax + "\nE-mail: ada@example.org";
  const std::string notes = "Met at the Royal Society.\n" + std::string(300, 'n');
  Contact contact = ContactOf(Text("Byron", "Ada", "", "", "", lines + "\n" + notes));
  // NotesAt is where the notes begin in the comments, one past the line break that ends the last
  // line. Without it nothing here would tell the import which lines to keep whole and which text
  // it may cut.
  contact.NotesAt = lines.size() + 1;
  const ImportOutcome outcome = ImportContacts(DirectoryOf({}), {contact}, {});
  ASSERT_EQ(outcome.Result.Count(), 1);
  const std::string kept = "Phone (home): 020 7946 0018\r\nE-mail: ada@example.org\r\n";
  const std::string keptNotes = "Met at the Royal Society.\r\n" + std::string(300, 'n');
  // The two kept lines take 29 + 25 = 54 bytes with their breaks, which leaves 201 for the notes.
  // Those are 25 + 2 + 300 = 327 bytes long, the numbers the second notice gives.
  EXPECT_EQ(outcome.Result[0].Comments, kept + keptNotes.substr(0, 255 - kept.size()));
  EXPECT_EQ(outcome.Notices,
            (std::vector<std::string>{
                "in.vcf:1 (Ada Byron): comments: no room for \"" + fax.substr(0, 60) + "...\"",
                "in.vcf:1 (Ada Byron): comments: the notes cut from 327 to 201 bytes"}));
}

// Only what goes into the file is turned into its bytes and told of: a
// field of megabytes costs no more than that, and tells of no more.
TEST(ImportFitting, AFieldOfMegabytesTellsOnlyOfWhatIsWritten) {
  std::string surname;
  for (int i = 0; i < 1000000; ++i) surname += "\xC5\x82";  // l with stroke, none in cp437
  const ImportOutcome outcome =
      ImportContacts(DirectoryOf({}), Contacts({Text(surname, "", "", "", "", "")}), {});
  ASSERT_EQ(outcome.Result.Count(), 1);
  EXPECT_EQ(outcome.Result[0].Surname, std::string(255, 'l'));
  // One notice for each of the 255 characters written, and one for the cut. The other 999,745
  // characters are not told of one by one.
  ASSERT_EQ(outcome.Notices.size(), 256u);
  std::string name;
  // A long name is shortened in messages to 60 characters, not 60 bytes: each of these takes two
  // bytes, and none is split.
  for (int i = 0; i < 60; ++i) name += "\xC5\x82";
  EXPECT_EQ(outcome.Notices.back(),
            "in.vcf:1 (" + name + "...): surname cut from 1000000 to 255 bytes");
}

TEST(ImportFitting, ContactsThatLoseAnythingAreNotWholeAndTheOthersAre) {
  Contact photo = ContactOf(Text("Hopper", "Grace", "", "", "", ""));
  photo.NotKept = {"PHOTO"};
  Contact stray = ContactOf(Text("Lovelace", "Ada", "", "", "", ""), 9);
  stray.PassedOver = {"line 10, which is no property (no colon)"};
  // Only the first contact is whole. The others lose, in turn, a photo, a letter that cp437 lacks,
  // the last byte of a 256-byte comment and a line that is no property. Their names all differ, so
  // none is skipped as a duplicate.
  const std::vector<Contact> contacts = {
      ContactOf(Text("Turing", "Alan", "", "", "", "")), photo,
      ContactOf(Text("\xC5\x81ukasz", "", "", "", "", "")),
      ContactOf(Text("Byron", "Ada", "", "", "", std::string(256, 'n'))), stray};
  const ImportOutcome outcome = ImportContacts(DirectoryOf({}), contacts, {});
  ASSERT_TRUE(outcome.Ok());
  EXPECT_EQ(outcome.NotWhole, (std::vector<std::size_t>{1, 2, 3, 4}));
  EXPECT_NE(
      std::find(outcome.Notices.begin(), outcome.Notices.end(),
                "in.vcf:9 (Ada Lovelace): line 10, which is no property (no colon), not kept"),
      outcome.Notices.end());
}

TEST(ImportLimits, LengthIsCountedInTheFilesBytes) {
  std::string accents;
  for (int i = 0; i < 255; ++i) accents += "\xC3\xA9";  // 510 bytes of UTF-8, 255 in the file
  const ImportOutcome outcome =
      ImportContacts(DirectoryOf({}), Contacts({Text("S", "", accents, "", "", "")}), {});
  ASSERT_TRUE(outcome.Ok());
  // In cp437 the accented letter is the single byte 0x82. The result holds the file's bytes, not
  // UTF-8, and 255 of them fit without a cut.
  EXPECT_EQ(outcome.Result[0].Address, std::string(255, '\x82'));

  // A byte each for letters, accented or not, and two for a line break,
  // however they lie among each other.
  std::string mixed;
  // 40 times 7 is 280 bytes. Of these, 36 whole groups make 252, and "ab" with the accented letter
  // makes 255, so the cut falls just before a line break and the full 255 can be used.
  for (int i = 0; i < 40; ++i) mixed += "ab\xC3\xA9\ncd";  // 7 bytes in the file
  const ImportOutcome cut =
      ImportContacts(DirectoryOf({}), Contacts({Text("S", "", mixed, "", "", "")}), {});
  ASSERT_EQ(cut.Notices.size(), 1u);
  EXPECT_EQ(cut.Notices[0], "in.vcf:1 (S): address cut from 280 to 255 bytes");
}

TEST(ImportDuplicates, AContactEqualInAllSixFieldsToAPersonThereIsSkipped) {
  const ContactText ada = Text("Byron", "Ada", "London", "1", "ADA@X", "Notes");
  ContactText adaElsewhere = ada;
  // One field that differs is enough to make this another person, though the name, telephone,
  // e-mail and notes are the same.
  adaElsewhere.Address = "Paris";
  const ImportOutcome outcome = ImportContacts(DirectoryOf({testing::AsPerson(ada)}),
                                               Contacts({ada, adaElsewhere, adaElsewhere}), {});
  ASSERT_TRUE(outcome.Ok());
  EXPECT_EQ(outcome.Read, 3);
  EXPECT_EQ(outcome.Skipped, 2);
  // The place in the list given, not in the directory: the contact at 0 was there already and the
  // one at 2 repeats the one at 1.
  EXPECT_EQ(outcome.Added, std::vector<std::size_t>{1});
  EXPECT_EQ(outcome.Result.Count(), 2);
  EXPECT_EQ(outcome.Result[1], testing::AsPerson(adaElsewhere));
  // The two skips are told differently. A contact is compared with the directory and also with
  // those taken earlier in the same import, and in the second case the message names the one it
  // repeats.
  EXPECT_EQ(outcome.Notices,
            (std::vector<std::string>{
                "in.vcf:1 (Ada Byron): skipped, already in the directory",
                "in.vcf:11 (Ada Byron): skipped, the same as in.vcf:6 (Ada Byron)"}));
}

// A phone's export holding a person twice, the second time with a photo:
// the second adds nothing to the directory, but its photo is in it alone.
TEST(ImportDuplicates, ASkippedContactThatHoldsMoreIsKeptAsideOrUnderTheStrictRuleRefused) {
  const ContactText ada = Text("Byron", "Ada", "", "1", "", "");
  Contact withPhoto = ContactOf(ada, 6);
  withPhoto.NotKept = {"PHOTO"};
  const std::vector<Contact> contacts = {ContactOf(ada), withPhoto};
  const ImportOutcome tolerant = ImportContacts(DirectoryOf({}), contacts, {});
  ASSERT_TRUE(tolerant.Ok());
  EXPECT_EQ(tolerant.Added, std::vector<std::size_t>{0});
  EXPECT_EQ(tolerant.Skipped, 1);
  // A contact can be skipped and still be listed here. The list tells which contacts hold
  // something the directory does not, whether or not they were added.
  EXPECT_EQ(tolerant.NotWhole, std::vector<std::size_t>{1});
  EXPECT_EQ(tolerant.Notices,
            std::vector<std::string>{"in.vcf:6 (Ada Byron): skipped, the same as in.vcf:1 (Ada "
                                     "Byron), and kept aside whole for what it holds more"});

  const ImportOutcome strict =
      ImportContacts(DirectoryOf({}), contacts, {Charset::Cp437, ImportRule::Strict});
  // Being a duplicate is no problem under the strict rule. The photo that would be lost is the
  // only thing refused.
  EXPECT_EQ(strict.Problems,
            std::vector<std::string>{"in.vcf:6 (Ada Byron): PHOTO has no place in a person"});
}

TEST(ImportMessages, NameAContactWithoutTheControlCharactersThatWouldDriveATerminal) {
  // The two bytes C2 9B are U+009B, a single control character that some terminals take for escape
  // and bracket. The literal is split after it because the 3 and 1 that follow are hex digits and
  // would be read as part of the escape.
  const ContactText evil = Text("Byron\x1B]0;owned\x07",
                                "Ada\xC2\x9B"
                                "31m",
                                "", "", "", "");
  const ImportOutcome outcome = ImportContacts(DirectoryOf({}), Contacts({evil, evil}), {});
  ASSERT_EQ(outcome.Notices.size(), 4u);  // three control characters, and the skip
  for (const std::string& notice : outcome.Notices)
    EXPECT_EQ(notice.find_first_of("\x07\x1B"), std::string::npos) << notice;
  // This message is compared whole because the search above looks for just two of the three
  // control characters. U+009B also has to come out as one question mark, not one for each of its
  // bytes.
  EXPECT_EQ(outcome.Notices.back(),
            "in.vcf:6 (Ada?31m Byron?]0;owned?): skipped, the same as in.vcf:1 (Ada?31m "
            "Byron?]0;owned?), and kept aside whole for what it holds more");
}

TEST(ImportCharset, ACharacterWithoutAByteIsWrittenAsItsClosestLetterAndTold) {
  ImportOptions options;
  // Only the charset is set here. The rule stays at its default, under which a replaced character
  // is a notice and the import still succeeds.
  options.FileCharset = Charset::Cp437;
  const ImportOutcome outcome = ImportContacts(
      DirectoryOf({}),
      Contacts({Text("Wa\xC5\x82\xC4\x99sa", "Lech \xE2\x98\x85", "", "", "", "")}), options);
  ASSERT_TRUE(outcome.Ok());
  EXPECT_EQ(outcome.Result[0].Surname, "Walesa");
  // The star has no letter close to it, so it becomes a question mark.
  EXPECT_EQ(outcome.Result[0].FirstNames, "Lech ?");
  // The notices follow the order of the fields, surname before first names, though the name in
  // brackets puts the first names first. That name keeps its own characters, so the user can find
  // the contact in the source.
  EXPECT_EQ(outcome.Notices,
            (std::vector<std::string>{
                "in.vcf:1 (Lech \xE2\x98\x85 Wa\xC5\x82\xC4\x99sa): surname: \xC5\x82 (U+0142), "
                "which cp437 has no byte for, written as l",
                "in.vcf:1 (Lech \xE2\x98\x85 Wa\xC5\x82\xC4\x99sa): surname: \xC4\x99 (U+0119), "
                "which cp437 has no byte for, written as e",
                "in.vcf:1 (Lech \xE2\x98\x85 Wa\xC5\x82\xC4\x99sa): first names: \xE2\x98\x85 "
                "(U+2605), which cp437 has no byte for, written as ?"}));
}

}  // namespace
}  // namespace tellora::interchange
