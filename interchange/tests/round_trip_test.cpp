// What tlrcard writes it reads back: every person, byte for byte, for
// each format and charset.

#include <gtest/gtest.h>

#include "interchange/contact_input.h"
#include "interchange/directory_export.h"
#include "interchange/import_merge.h"
#include "interchange/tests/random_directory.h"

namespace tellora::interchange {
namespace {

// One case of the suite. Version goes to ExportDirectory whatever the format is, so the csv cases
// carry one too, and Name becomes the suffix of the test's name.
struct Way {
  const char* Format;
  VCardVersion Version;
  Charset FileCharset;
  const char* Name;
};

class RoundTrip : public ::testing::TestWithParam<Way> {};

// Writes `from` as text, reads that text back into contacts and merges them into `into`, giving
// the outcome for the test to judge. The checks in between are EXPECTs, since an ASSERT needs a
// function that returns nothing.
ImportOutcome ExportAndImport(const Directory& from, const Directory& into, const Way& way) {
  const Exported exported =
      ExportDirectory(from, way.FileCharset, *FormatNamed(way.Format), {way.Version});
  EXPECT_TRUE(exported.Notices.empty()) << exported.Notices.front();
  const ContactsRead read = ReadContacts(exported.Text, "export");
  EXPECT_FALSE(read.Problem) << read.Problem->Line << ": " << read.Problem->Message;
  EXPECT_TRUE(read.NotKept.empty());
  ImportOptions options;
  // The merge turns text back into bytes, and these can equal the first ones only in the charset
  // that the export read them by.
  options.FileCharset = way.FileCharset;
  return ImportContacts(into, read.Contacts, options);
}

TEST_P(RoundTrip, IntoAnEmptyDirectoryGivesBackTheSamePersons) {
  for (std::uint32_t seed : {1u, 2u, 3u}) {
    const Directory directory = testing::RandomDirectory(150, GetParam().FileCharset, seed);
    const ImportOutcome outcome = ExportAndImport(directory, Directory(), GetParam());
    ASSERT_TRUE(outcome.Ok()) << outcome.Problems.front();
    EXPECT_TRUE(outcome.Notices.empty()) << outcome.Notices.front();
    // The loop below indexes both directories by one count, so a difference has to stop the test
    // here.
    ASSERT_EQ(outcome.Result.Count(), directory.Count());
    for (int p = 0; p < directory.Count(); ++p)
      for (Field field : FileOrder)
        ASSERT_EQ(outcome.Result[p].FieldText(field), directory[p].FieldText(field))
            << "seed " << seed << ", person " << p << ", field " << static_cast<int>(field);
  }
}

// Merging an export into the directory it came from finds all 50 persons there already: 50 read,
// 50 skipped, and a result equal to the start.
TEST_P(RoundTrip, IntoTheSameDirectoryAddsNothing) {
  const Directory directory = testing::RandomDirectory(50, GetParam().FileCharset, 7);
  const ImportOutcome outcome = ExportAndImport(directory, directory, GetParam());
  ASSERT_TRUE(outcome.Ok());
  EXPECT_EQ(outcome.Read, 50);
  EXPECT_EQ(outcome.Skipped, 50);
  EXPECT_EQ(outcome.Result, directory);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, RoundTrip,
    ::testing::Values(Way{"vcard", VCardVersion::V30, Charset::Cp437, "vcard30_cp437"},
                      Way{"vcard", VCardVersion::V40, Charset::Cp437, "vcard40_cp437"},
                      Way{"csv", VCardVersion::V30, Charset::Cp437, "csv_cp437"},
                      Way{"vcard", VCardVersion::V30, Charset::Windows1252, "vcard30_windows1252"},
                      Way{"vcard", VCardVersion::V40, Charset::Windows1252, "vcard40_windows1252"},
                      Way{"csv", VCardVersion::V30, Charset::Windows1252, "csv_windows1252"}),
    [](const auto& test) { return std::string(test.param.Name); });

}  // namespace
}  // namespace tellora::interchange
