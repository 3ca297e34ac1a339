// RFC 4180 records, and the columns of the common contact exports.

#include <gtest/gtest.h>

#include "interchange/csv_columns.h"
#include "interchange/csv_reader.h"
#include "interchange/csv_rows.h"
#include "interchange/csv_writer.h"
#include "interchange/tests/contact_fixtures.h"
#include "tests/support/test_files.h"

namespace tellora::interchange {
namespace {

using tellora::testing::Quoted;
using testing::Text;

// Gathers the fields of each record. A row with a Problem fails the test without ending the loop,
// so the caller still compares whatever was read.
std::vector<std::vector<std::string>> Records(const std::string& text, char separator = ',') {
  std::vector<std::vector<std::string>> records;
  for (const CsvRow& row : CsvRows(text, separator)) {
    EXPECT_EQ(row.Problem, "") << Quoted(text);
    records.push_back(row.Fields);
  }
  return records;
}

TEST(CsvRows, ReadQuotedCommasQuotesAndLineBreaksAndKeepBlanks) {
  using Fields = std::vector<std::string>;
  // Three records come of this text. Blanks beside a separator stay in " b ", and a doubled quote
  // inside quotes gives one quote. The comma at the end of the second record opens one more field,
  // an empty one. The blank line after it gives no record, and the 3 needs no line break to end
  // it.
  EXPECT_EQ(Records("a, b ,\"c,\"\"d\"\"\"\r\n\"x\r\ny\",\n\n3"),
            (std::vector<Fields>{{"a", " b ", "c,\"d\""}, {"x\r\ny", ""}, {"3"}}));
  // Text without a byte holds no record, not one record with one empty field.
  EXPECT_EQ(Records(""), std::vector<Fields>{});
}

TEST(CsvRows, TellTheLineEachRecordStartsOn) {
  const std::vector<CsvRow> rows = CsvRows("h\n\"a\nb\"\n\nc\n");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].Line, 1);
  EXPECT_EQ(rows[1].Line, 2);
  EXPECT_EQ(rows[2].Line, 5);
}

TEST(CsvField, QuotesEveryFieldAndDoublesItsQuotes) {
  EXPECT_EQ(CsvField(""), "\"\"");
  // Only the quotes change, each into two. The comma and the line break go through as they are,
  // since the quotes around the field keep them from parting it.
  EXPECT_EQ(CsvField("say \"hi\", then\r\ngo"), "\"say \"\"hi\"\", then\r\ngo\"");
}

// A column's name and what ColumnOf should make of it. Group ties together columns that make up
// one value, as "phone 2" does for a number and its label. Label is what the value is called when
// it becomes a line of the comments: "Home Phone" ends up in "Phone (Home Phone): 1".
struct Header {
  std::string Name;
  ColumnRole Role;
  std::string Group;
  std::string Label;
};

class Headers : public ::testing::TestWithParam<Header> {};

TEST_P(Headers, AreReadForWhatTheyHold) {
  // ColumnOf gets the name alone, so a role can't depend on the columns beside it.
  const Column column = ColumnOf(GetParam().Name);
  EXPECT_EQ(column.Role, GetParam().Role);
  EXPECT_EQ(column.Group, GetParam().Group);
  EXPECT_EQ(column.Label, GetParam().Label);
}

// Names that look alike must part here. "E-mail Display Name" begins like an address column but is
// Derived, and the 2 of "Business Street 2" marks a second line of the one business address, not a
// second address. A phone column keeps its whole name as its label, while "Email Work" keeps just
// "work". A name with no known role, as "Spouse", is its own label. The tests are named by index
// because gtest takes only letters, digits and underscores in a test's name, and these headers
// hold blanks and hyphens.
INSTANTIATE_TEST_SUITE_P(
    Exports, Headers,
    ::testing::Values(Header{"Last Name", ColumnRole::Surname, "", ""},
                      Header{" family name ", ColumnRole::Surname, "", ""},
                      Header{"Phone 2 - Value", ColumnRole::Phone, "phone 2", ""},
                      Header{"Phone 2 - Label", ColumnRole::Label, "phone 2", ""},
                      Header{"E-mail 1 - Type", ColumnRole::Label, "e-mail 1", ""},
                      Header{"Address 1 - Postal Code", ColumnRole::AddressPart, "address 1", ""},
                      Header{"Address 1 - Formatted", ColumnRole::AddressWhole, "address 1", ""},
                      Header{"Business Street 2", ColumnRole::AddressPart, "business", "business"},
                      Header{"Mobile Phone", ColumnRole::Phone, "", "Mobile Phone"},
                      Header{"Business Fax", ColumnRole::Phone, "", "Business Fax"},
                      Header{"E-mail 3 Address", ColumnRole::EMail, "", ""},
                      Header{"Job Title", ColumnRole::Extra, "", "Title"},
                      Header{"E-mail Display Name", ColumnRole::Derived, "", ""},
                      Header{"Photo", ColumnRole::NotKept, "", ""},
                      Header{"Home ZipCode", ColumnRole::AddressPart, "home", "home"},
                      Header{"Work Address 2", ColumnRole::AddressPart, "work", "work"},
                      Header{"Email Work", ColumnRole::EMail, "", "work"},
                      Header{"Other Email", ColumnRole::EMail, "", "other"},
                      Header{"E-mail 2", ColumnRole::EMail, "", ""},
                      Header{"Secondary Email", ColumnRole::EMail, "", ""},
                      Header{"Fax Number", ColumnRole::Phone, "", "Fax Number"},
                      Header{"Pager", ColumnRole::Phone, "", "Pager"},
                      Header{"Birth Month", ColumnRole::DatePart, "Birthday", ""},
                      Header{"Organization 1 - Name", ColumnRole::Organisation, "", "Organisation"},
                      Header{"Relation 1 - Value", ColumnRole::Extra, "relation 1", "Relation"},
                      Header{"Spouse", ColumnRole::Unknown, "", "Spouse"}),
    [](const auto& test) { return "case" + std::to_string(test.index); });

// A whole CSV text and the six fields its one contact should have. Name becomes part of the test's
// name, so it must be unique among the cases and made of letters, digits or underscores.
struct ReadCase {
  std::string Name;
  std::string Text;
  ContactText Expected;
};

// Its tests run as the suite Cases/CsvReading. That prefix keeps them apart from the plain
// TEST(CsvReading, ...) tests below, which have another fixture class and which gtest would not
// let into the same suite.
class CsvReading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(CsvReading, TakesWhatTheRecordMeans) {
  const ContactsRead read = ReadCsvContacts(GetParam().Text, "x");
  // The message is evaluated only when the check fails, which is when there is a Problem to look
  // into.
  ASSERT_FALSE(read.Problem) << read.Problem->Message;
  ASSERT_EQ(read.Contacts.size(), 1u);
  EXPECT_EQ(read.Contacts[0].Text, GetParam().Expected);
}

// Text takes surname, first names, address, telephone, e-mail and comments, in that order. The
// first value of a kind takes the field and the others become lines of the comments, unless a
// later one is preferred: with Home Phone 1 and Primary Phone 2, the field gets 2 and the comments
// "Phone (Home Phone): 1". A fax gives way to a phone in the same manner. " ::: " parts values
// only in a numbered column, so "1 ::: 2" under plain Phone stays one value.
INSTANTIATE_TEST_SUITE_P(
    Cases, CsvReading,
    ::testing::Values(
        ReadCase{"AnEmptyAddressColumnTakesNothingFromAnother",
                 "Last Name,Address,Home Address\r\nByron,1 Main St,\r\n",
                 Text("Byron", "", "1 Main St", "", "", "")},
        ReadCase{"TwoAddressesWrittenOutAreTwo",
                 "Last Name,Address,Home Address\r\nByron,1 Main St,2 Home Rd\r\n",
                 Text("Byron", "", "1 Main St", "", "", "Address (home): 2 Home Rd")},
        ReadCase{"OnlyGooglesNumberedColumnsHoldSeveralValues",
                 "Last Name,Phone,Phone 1 - Value\r\nByron,1 ::: 2,3 ::: 4\r\n",
                 Text("Byron", "", "", "1 ::: 2", "", "Phone: 3\nPhone: 4")},
        ReadCase{"PrimaryPhoneIsThePreferredOne",
                 "Last Name,Home Phone,Primary Phone\r\nByron,1,2\r\n",
                 Text("Byron", "", "", "2", "", "Phone (Home Phone): 1")},
        ReadCase{"GooglesStarMarksThePreferredOne",
                 "Last Name,Phone 1 - Label,Phone 1 - Value,Phone 2 - Label,"
                 "Phone 2 - Value\r\nByron,Home,1,* Mobile,2\r\n",
                 Text("Byron", "", "", "2", "", "Phone (Home): 1")},
        ReadCase{"ASemicolonParts", "Last Name;First Name;E-mail Address\r\nByron;Ada;a@x.org\r\n",
                 Text("Byron", "Ada", "", "", "a@x.org", "")},
        ReadCase{"ATabParts", "Last Name\tFirst Name\tNotes\r\nByron\tAda\tx, y\r\n",
                 Text("Byron", "Ada", "", "", "", "x, y")},
        ReadCase{"AFaxBeforeThePhoneIsNotTheTelephone",
                 "Last Name,Business Fax,Business Phone\r\nByron,1,2\r\n",
                 Text("Byron", "", "", "2", "", "Phone (Business Fax): 1")},
        ReadCase{"OutlooksEMailColumnsOfEveryKind",
                 "Last Name,Email Home,Email Work,Email Other\r\nByron,h@x,w@x,o@x\r\n",
                 Text("Byron", "", "", "", "h@x", "E-mail (work): w@x\nE-mail (other): o@x")},
        ReadCase{"ARowWithOnlyACompanyIsTheCompanys",
                 "First Name,Last Name,Organization,Work Phone\r\n,,Analytical "
                 "Engines Ltd,1\r\n",
                 Text("Analytical Engines Ltd", "", "", "1", "", "")}),
    [](const auto& test) { return test.param.Name; });

TEST(CsvReading, ADisplayNameThatSaysMoreThanTheNamesStaysWithItsRecord) {
  const ContactsRead read =
      ReadCsvContacts("First Name,Last Name,Display Name\r\nJane,Smith,Mum\r\n", "x");
  // Stops here if there is no contact, as the lines below index the first one.
  ASSERT_EQ(read.Contacts.size(), 1u);
  EXPECT_EQ(read.Contacts[0].Text, Text("Smith", "Jane", "", "", "", ""));
  // "Mum" can't be made from Jane and Smith, so the column is listed as lost. It gets no line in
  // the comments, which stay empty.
  EXPECT_EQ(read.Contacts[0].NotKept, std::vector<std::string>{"Display Name"});
  // The record's original is vCard text, where the display name is the FN property, so the name is
  // still there to be kept.
  EXPECT_NE(read.Contacts[0].Original.Text().find("FN:Mum"), std::string::npos);
}

// A spreadsheet saved for another's decimal sign may say on a line of its
// own, before the header, what parts the fields.
TEST(CsvReading, ASpreadsheetsSepLineNamesTheSeparator) {
  const std::string text = "sep=;\r\nLast Name;First Name;Phone\r\nByron;Ada;1,5\r\n";
  // The check for a contacts file has to look past the sep line too, since that line names no
  // column.
  EXPECT_TRUE(LooksLikeContactsCsv(text));
  const ContactsRead read = ReadCsvContacts(text, "x");
  ASSERT_EQ(read.Contacts.size(), 1u);
  // The comma in "1,5" stays inside the number, which shows that the semicolon alone parts the
  // fields.
  EXPECT_EQ(read.Contacts[0].Text, Text("Byron", "Ada", "", "1,5", "", ""));
  EXPECT_EQ(read.Contacts[0].Line, 3);
}

// Thunderbird's columns, read whole: the address from its parts in
// their order, every other value a line of the comments, the notes last.
TEST(CsvReading, ReadsThunderbirdsColumnsWhole) {
  // Header and record both end in a comma, which makes a last column with neither name nor value.
  // It must not turn up among what was not kept.
  const std::string csv =
      "First Name,Last Name,Display Name,Nickname,Primary Email,Secondary Email,Screen Name,"
      "Work Phone,Home Phone,Fax Number,Pager Number,Mobile Number,Home Address,Home Address 2,"
      "Home City,Home State,Home ZipCode,Home Country,Work Address,Work Address 2,Work City,"
      "Work State,Work ZipCode,Work Country,Job Title,Department,Organization,Web Page 1,"
      "Web Page 2,Birth Year,Birth Month,Birth Day,Custom 1,Custom 2,Custom 3,Custom 4,Notes,\r\n"
      "Ada,Lovelace,Ada Lovelace,Countess,ada@engines.example,countess@example.org,ada.l,"
      "+44 20 7946 0001,+44 20 7946 0002,+44 20 7946 0003,,+44 7700 900123,12 St James's Square,"
      "Flat 1,London,,SW1Y 4JH,United Kingdom,1 Engine Yard,,London,,EC1,UK,Countess,Research,"
      "Analytical Engines Ltd,https://engines.example,,1815,12,10,Mathematician,,,,"
      "\"Wrote the first program.\",\r\n";
  const ContactsRead read = ReadCsvContacts(csv, "x");
  ASSERT_EQ(read.Contacts.size(), 1u);
  // The home address comes first and fills the field, a part to a line. The work address becomes
  // one line of the comments, its parts joined by commas. Empty parts, such as both states, leave
  // no gap, and the empty pager and second web page give no line. The lines don't follow the
  // columns: Nickname is the fourth column but comes after the web page. The three birth columns,
  // 1815, 12 and 10, make one date.
  EXPECT_EQ(
      read.Contacts[0].Text,
      Text("Lovelace", "Ada", "12 St James's Square\nFlat 1\nLondon\nSW1Y 4JH\nUnited Kingdom",
           "+44 20 7946 0001", "ada@engines.example",
           "Phone (Home Phone): +44 20 7946 0002\n"
           "Phone (Fax Number): +44 20 7946 0003\n"
           "Phone (Mobile Number): +44 7700 900123\n"
           "E-mail: countess@example.org\n"
           "Address (work): 1 Engine Yard, London, EC1, UK\n"
           "Title: Countess\nDepartment: Research\nOrganisation: Analytical Engines Ltd\n"
           "Web: https://engines.example\n"
           "Nickname: Countess\nScreen Name: ada.l\nCustom 1: Mathematician\n"
           "Birthday: 1815-12-10\n"
           "Wrote the first program."));
  EXPECT_TRUE(read.NotKept.empty());
  EXPECT_TRUE(read.Contacts[0].PassedOver.empty());
}

TEST(CsvHeader, NamesTheSixFieldsInTheFilesOrder) {
  // The header goes through the same reader and ColumnOf as any import, so this shows that a file
  // written with it can be read back.
  const std::vector<CsvRow> rows = CsvRows(CsvHeader());
  ASSERT_EQ(rows.size(), 1u);
  std::vector<ColumnRole> roles;
  for (const std::string& name : rows[0].Fields) roles.push_back(ColumnOf(name).Role);
  // Roles are compared, not names: a column may be reworded as long as ColumnOf still reads it the
  // same way and the order holds.
  EXPECT_EQ(roles, (std::vector<ColumnRole>{ColumnRole::Surname, ColumnRole::FirstName,
                                            ColumnRole::AddressWhole, ColumnRole::Phone,
                                            ColumnRole::EMail, ColumnRole::Notes}));
}

}  // namespace
}  // namespace tellora::interchange
