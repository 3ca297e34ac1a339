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

// Reduces a result to its contacts' texts, in the order they were read.
std::vector<ContactText> Texts(const ContactsRead& read) {
  std::vector<ContactText> texts;
  for (const Contact& contact : read.Contacts) texts.push_back(contact.Text);
  return texts;
}

// One case for each entry of Fixtures().
class SampleExport : public ::testing::TestWithParam<Fixture> {};

TEST_P(SampleExport, ImportsAsItsPersonsAndSaysWhatItDoesNotKeep) {
  const ContactsRead read = ReadContacts(ReadFile(FixtureFolder / GetParam().File), "x");
  // Later checks mean nothing once the input is refused, so this ends the case and shows the line
  // and reason.
  ASSERT_FALSE(read.Problem) << read.Problem->Line << ": " << read.Problem->Message;
  const std::vector<ContactText> texts = Texts(read);
  ASSERT_EQ(texts.size(), GetParam().Persons.size());
  // Comparing field by field lets a failure name the person and the field instead of showing two
  // whole contacts.
  for (std::size_t i = 0; i < texts.size(); ++i)
    for (Field field : FileOrder)
      EXPECT_EQ(texts[i].FieldText(field), GetParam().Persons[i].FieldText(field))
          << "person " << i << ", field " << static_cast<int>(field);
  // The whole map is compared, so a property reported beyond the expected ones fails as well as
  // one left out or miscounted.
  EXPECT_EQ(read.NotKept, GetParam().NotKept);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, SampleExport, ::testing::ValuesIn(testing::Fixtures()),
                         [](const auto& test) {
                           // GoogleTest takes only letters, digits and underscores in a case name,
                           // so "google.csv" becomes "google_csv". The cast matters because
                           // isalnum is undefined for a negative char.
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
  // The quoted fields hold all three kinds of break: CR LF in the address, a lone CR and a lone LF
  // in the notes. Each must come out as a single "\n", so CR LF may not count twice.
  const ContactsRead read = ReadContacts(
      "Last Name,Address,Notes\r\nByron,\"12 St James's Square\r\nLondon\",\"a\rb\nc\"\r\n", "x");
  ASSERT_EQ(read.Contacts.size(), 1u);
  EXPECT_EQ(read.Contacts[0].Text.Address, "12 St James's Square\nLondon");
  EXPECT_EQ(read.Contacts[0].Text.Comments, "a\nb\nc");
}

TEST(ContactInput, ReadsUtf16OfEitherByteOrderWithOrWithoutItsMark) {
  // The line before BEGIN:VCARD means the byte order cannot be told by expecting the card at the
  // very start. The text is pure ASCII, so adding a zero byte to each character makes valid
  // UTF-16.
  const std::string card = "# exported\nBEGIN:VCARD\nFN:Ada Byron\nEND:VCARD\n";
  for (bool littleEnd : {true, false}) {
    for (bool mark : {true, false}) {
      std::string utf16 = !mark ? "" : littleEnd ? "\xFF\xFE" : "\xFE\xFF";
      // The braces build a string of two characters, zero byte included. "B" becomes 42 00 with
      // the little end first and 00 42 with the big end first.
      for (char c : card) utf16 += littleEnd ? std::string{c, '\0'} : std::string{'\0', c};
      const ContactsRead read = ReadContacts(utf16, "x");
      ASSERT_EQ(read.Contacts.size(), 1u) << (littleEnd ? "little end first" : "big end first")
                                          << (mark ? ", with its mark" : ", without a mark");
      EXPECT_EQ(read.Contacts[0].Text.Surname, "Byron");
    }
  }
}

// A card kept aside is the input's own card, as UTF-8 and ended as a card,
// and stays whole once the input handed over and what was read of it are
// gone.
TEST(ContactInput, TheCardsKeptOfAnInputHandedOverOutliveIt) {
  const std::string card = "BEGIN:VCARD\r\nFN:Ada Byron\r\nPHOTO:AAAA\r\nEND:VCARD\r\n";
  std::string utf16 = "\xFF\xFE";
  for (char c : card) utf16 += std::string{c, '\0'};
  // Lacks both its last line break and its END line, which the kept card must have added.
  const std::string unended = "BEGIN:VCARD\r\nFN:Ada Byron\r\nPHOTO:AAAA";
  for (const std::string& input : {card, utf16, unended}) {
    // The text is shared so that ownership can be passed on. Moving the pointer into ReadContacts
    // gives up this test's only reference to it.
    auto handed = std::make_shared<const std::string>(input);
    ContactsRead read = ReadContacts(std::move(handed), "x");
    ASSERT_EQ(read.Contacts.size(), 1u);
    // Copied out before the result is cleared. From then on this copy alone must keep the bytes
    // alive; a mere view into the input would dangle.
    const HeldText kept = read.Contacts[0].Original;
    read = {};
    // The UTF-16 input is expected back as the same UTF-8 bytes as the plain card.
    EXPECT_EQ(kept.Text(), input == unended ? unended + "\r\nEND:VCARD\r\n" : card);
  }
}

TEST(ContactInput, ReadsTheCharsetItIsToldAndSaysWhenItGuessed) {
  // "Yamada Taro" in Shift_JIS, as a Japanese spreadsheet writes it.
  const std::string csv = "Last Name,First Name\r\n\x8E\x52\x93\x63,\x91\xBE\x98\x59\r\n";
  // With the charset named, nothing is guessed and GuessedCharset stays empty.
  ContactsRead read = ReadContacts(csv, "x", {"SHIFT_JIS"});
  ASSERT_EQ(read.Contacts.size(), 1u);
  EXPECT_EQ(read.Contacts[0].Text.Surname, "\xE5\xB1\xB1\xE7\x94\xB0");
  EXPECT_EQ(read.Contacts[0].Text.FirstNames, "\xE5\xA4\xAA\xE9\x83\x8E");
  EXPECT_EQ(read.GuessedCharset, "");
  // The same bytes are not valid UTF-8, but each has a meaning in Windows-1252, so without a named
  // charset they are read as that and the guess is reported.
  read = ReadContacts(csv, "x");
  EXPECT_EQ(read.GuessedCharset, "Windows-1252");
}

TEST(ContactInput, AnEmptyInputHoldsNoContacts) {
  // Covers no bytes, blank lines, a byte order mark alone, a header alone, and records whose
  // fields are all empty. The last of these has more fields than the header, and still makes
  // neither a contact nor a problem.
  for (const char* empty : {"", "\r\n\r\n", "\xEF\xBB\xBF", "Last Name,First Name\r\n",
                            "Last Name,First Name\r\n,\r\n\"\",\"\"\r\n,,,\r\n"}) {
    const ContactsRead read = ReadContacts(empty, "x");
    EXPECT_FALSE(read.Problem) << Quoted(empty);
    EXPECT_TRUE(read.Contacts.empty()) << Quoted(empty);
  }
}

struct UnreadableInput {
  std::string Bytes;
  // Only a part of the expected message, looked for anywhere within it.
  std::string Said;
};

class UnreadableInputs : public ::testing::TestWithParam<UnreadableInput> {};

TEST_P(UnreadableInputs, AreRefusedAsAWhole) {
  const ContactsRead read = ReadContacts(GetParam().Bytes, "x");
  ASSERT_TRUE(read.Problem) << Quoted(GetParam().Bytes);
  EXPECT_EQ(read.Problem->Line, 1);
  EXPECT_NE(read.Problem->Message.find(GetParam().Said), std::string::npos)
      << read.Problem->Message;
  EXPECT_TRUE(read.Contacts.empty());
}

// The second case is a little-endian mark followed by a single byte, half a UTF-16 unit. Its
// literal is split because "A" would otherwise be taken as part of the hex escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableInputs,
    ::testing::Values(UnreadableInput{"Hello,\nthis is a letter.\n", "neither a vCard nor a CSV"},
                      UnreadableInput{"\xFF\xFE"
                                      "A",
                                      "not valid UTF-16"},
                      // 0x81 is no character of Windows-1252 either.
                      UnreadableInput{"Last Name\n\x81\x40\n", "neither UTF-8 nor Windows-1252"}),
    [](const auto& test) { return "case" + std::to_string(test.index); });

// An odd card or record is read as well as it can be, and what was passed
// over is told with the contact, so that it is kept aside whole.
struct OddInput {
  // Also serves as the case's name, so it must be unique and hold only letters, digits and
  // underscores.
  std::string Name;
  std::string Bytes;
  std::vector<std::string> Names;       // "surname, first names" of each contact
  std::vector<std::string> PassedOver;  // of all contacts, in order
  // How many entries the result's Unread must have; what they contain is not compared.
  std::size_t Unread = 0;
  // Compared with the PassedOver of the result itself, which is separate from the list each
  // contact carries.
  std::vector<std::string> OutsideCards = {};
};

class OddInputs : public ::testing::TestWithParam<OddInput> {};

TEST_P(OddInputs, AreReadAsWellAsTheyCanBe) {
  const ContactsRead read = ReadContacts(GetParam().Bytes, "x");
  ASSERT_FALSE(read.Problem) << read.Problem->Message;
  std::vector<std::string> names;
  std::vector<std::string> passedOver;
  for (const Contact& contact : read.Contacts) {
    // The separator is added even when a part is empty, so a contact with only a surname reads
    // "Ada, ".
    names.push_back(contact.Text.Surname + ", " + contact.Text.FirstNames);
    // The contacts' lists are joined into one, so the order is checked but not which contact an
    // entry came from.
    passedOver.insert(passedOver.end(), contact.PassedOver.begin(), contact.PassedOver.end());
  }
  EXPECT_EQ(names, GetParam().Names);
  EXPECT_EQ(passedOver, GetParam().PassedOver);
  EXPECT_EQ(read.Unread.size(), GetParam().Unread);
  EXPECT_EQ(read.PassedOver, GetParam().OutsideCards);
}

// Some results follow from how the reader recovers. A full name is split at its last word, so "Ada
// Byron" gives "Byron, Ada", and a card with only a telephone takes the number as surname. A quote
// that is never closed ends with its line: "Byron,Ada" becomes one surname, comma included, and
// the next record is still read. Two BEGIN lines without an END count as two unread cards. The
// last case also separates its fields with semicolons.
INSTANTIATE_TEST_SUITE_P(
    Cases, OddInputs,
    ::testing::Values(
        OddInput{
            "ACardWithoutItsEnd", "BEGIN:VCARD\nVERSION:3.0\nFN:Ada Byron\n", {"Byron, Ada"}, {}},
        OddInput{"ACardOnlyATelephoneNames",
                 "BEGIN:VCARD\nFN:A\nEND:VCARD\nBEGIN:VCARD\nTEL:1\nEND:VCARD\n",
                 {"A, ", "1, "},
                 {}},
        OddInput{"ALineThatIsNoProperty",
                 "BEGIN:VCARD\nFN:Ada\nnonsense\nEND:VCARD\n",
                 {"Ada, "},
                 {"line 3, which is no property (no colon)"}},
        OddInput{"ALineOutsideACard",
                 "BEGIN:VCARD\nFN:Ada\nEND:VCARD\nFN:Bob\n",
                 {"Ada, "},
                 {},
                 0,
                 {"line 4, outside a card"}},
        OddInput{"CardsThatNameNoOne", "BEGIN:VCARD\nBEGIN:VCARD\nNOTE:x\n", {}, {}, 2},
        OddInput{"EightBitsThatAreNotUtf8",
                 "BEGIN:VCARD\nVERSION:3.0\nFN:J\xFCrgen M\xFCller\nEND:VCARD\n",
                 {"M\xC3\xBCller, J\xC3\xBCrgen"},
                 {}},
        OddInput{"ACharsetNoOneKnows",
                 "BEGIN:VCARD\nN;CHARSET=NO-SUCH:Byron;Ada\nEND:VCARD\n",
                 {"Byron, Ada"},
                 {"line 2, N, not in its charset NO-SUCH"}},
        OddInput{"AQuoteNeverClosed",
                 "Last Name,First Name\n\"Byron,Ada\nTuring,Alan\n",
                 {"Byron,Ada, ", "Turing, Alan"},
                 {"line 2, a quoted field that is never closed"}},
        OddInput{"AQuoteOutOfPlace",
                 "Last Name,First Name\nBy\"ron,Ada\n",
                 {"By\"ron, Ada"},
                 {"line 2, a quote out of place"}},
        OddInput{"MoreFieldsThanTheHeaderNames",
                 "Last Name,First Name\nByron,Ada\nTuring,Alan,extra\n",
                 {"Byron, Ada", "Turing, Alan"},
                 {"line 3, 3 fields, but the header names 2"}},
        OddInput{"ACsvInWindows1252",
                 "Last Name;First Name\r\nM\xFCller;J\xFCrgen\r\n",
                 {"M\xC3\xBCller, J\xC3\xBCrgen"},
                 {}}),
    [](const auto& test) { return test.param.Name; });

}  // namespace
}  // namespace tellora::interchange
