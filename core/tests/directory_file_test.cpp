/*
 * Checks how the bytes of a directory file become persons and back again, under both sets of load
 * rules. The parsing tests build a file image with FileOf(), hand it to ParseDirectory() and
 * compare the result with persons that Make() builds from the same field texts, so the writer has
 * no part in them. The DirectoryBytes tests pin the written form and feed it to the parser. The
 * DirectoryFileLoad tests go through a real path, where the state and system error of the load
 * count too.
 */
#include "core/directory_file.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>

#include "tests/support/test_files.h"

namespace tellora {
namespace {

using Fields = std::array<std::string, 6>;

// fields[i] goes to the member that FileOrder[i] names, so the texts of a case stand in the order
// their bytes have in the file.
Person Make(const Fields& fields) {
  Person person;
  for (std::size_t i = 0; i < FileOrder.size(); ++i) person.FieldText(FileOrder[i]) = fields[i];
  return person;
}

// The file image of a count and persons, each field followed by a 0.
std::string FileOf(int count, const std::vector<Fields>& persons, const std::string& tail = "") {
  // High byte first: 258 gives 1 and 2. The count is written as given, which lets a case claim
  // three persons and hold two. The braces make a string of these two characters; parentheses
  // would take them as a length and a fill character.
  std::string bytes{static_cast<char>(count / 256), static_cast<char>(count % 256)};
  for (const Fields& fields : persons)
    for (const std::string& field : fields) bytes += field + '\0';
  return bytes + tail;
}

std::vector<Person> PersonsOf(const std::vector<Fields>& persons) {
  std::vector<Person> result;
  for (const Fields& fields : persons) result.push_back(Make(fields));
  return result;
}

const std::string Long300(300, 'x');
const std::string Exactly255(255, 'a');
const std::string Phone50 = std::string(50, '7');
const Fields Smith = {"Smith", "John", "1 High St\r\nTown", "0123", "JS@X.COM", "friend"};
const Fields Jones = {"Jones", "Ann", "", "", "", ""};
const Fields NoFields = {"", "", "", "", "", ""};

// One file image and the persons either rule set must make of it. The two lists differ where the
// image gives no person and where its count promises more than it holds.
struct LoadCase {
  const char* name;
  std::string bytes;
  std::vector<Fields> text;      // persons under the text program's rules
  std::vector<Fields> windowed;  // persons under the windowed program's rules
};

void PrintTo(const LoadCase& testCase, std::ostream* out) { *out << testCase.name; }

std::vector<LoadCase> LoadCases() {
  const Fields neville = {"Nobody", "Neville", "", "", "", ""};
  // The count says two, but the bytes stop inside the second person's second field, with no 0
  // after it. Both rule sets keep what was there and leave the other four fields empty.
  std::string endsInside = FileOf(2, {Smith}) + "Jon" + '\0' + "An";
  // With the 300-character address the reader has to keep 255 characters and pass over the other
  // 45 up to the 0; otherwise those would be taken for the telephone, where "1" is expected.
  return {
      {"EmptyFile", "", {}, {neville}},
      {"OneByte", std::string(1, '\0'), {}, {neville}},
      {"CountZero", FileOf(0, {}), {}, {neville}},
      {"CountZeroWithPersonsAfterIt", FileOf(0, {Smith}), {}, {neville}},
      {"TwoPersons", FileOf(2, {Smith, Jones}), {Smith, Jones}, {Smith, Jones}},
      {"BytesAfterTheLastPersonIgnored", FileOf(1, {Jones}, "garbage"), {Jones}, {Jones}},
      {"CountThreeHoldingTwo", FileOf(3, {Smith, Jones}), {Smith, Jones}, {Smith, Jones, NoFields}},
      {"EndsInsideTheLastPerson",
       endsInside,
       {Smith, {"Jon", "An", "", "", "", ""}},
       {Smith, {"Jon", "An", "", "", "", ""}}},
      {"FieldCutAt255AndNextFieldStillFound",
       FileOf(1, {{"Lee", "Al", Long300, "1", "", "x"}}),
       {{"Lee", "Al", Long300.substr(0, 255), "1", "", "x"}},
       {{"Lee", "Al", Long300.substr(0, 255), "1", "", "x"}}},
      {"AddressOfExactly255",
       FileOf(1, {{"Lee", "", Exactly255, "2", "", ""}}),
       {{"Lee", "", Exactly255, "2", "", ""}},
       {{"Lee", "", Exactly255, "2", "", ""}}},
      // The text program keeps a windowed program's long telephone whole.
      {"LongPhoneKeptWhole",
       FileOf(1, {{"Lee", "", "", Phone50, "E", ""}}),
       {{"Lee", "", "", Phone50, "E", ""}},
       {{"Lee", "", "", Phone50, "E", ""}}},
      {"HighBytesAndLineBreaksKept",
       FileOf(1, {{"M\x81ller", "Jos\xe9", "a\r\nb", "", "", "\xff\x80\r\n"}}),
       {{"M\x81ller", "Jos\xe9", "a\r\nb", "", "", "\xff\x80\r\n"}},
       {{"M\x81ller", "Jos\xe9", "a\r\nb", "", "", "\xff\x80\r\n"}}},
  };
}

class LoadRulesTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadRulesTest, TextModeKeepsThePersonsRead) {
  Directory directory = ParseDirectory(GetParam().bytes, LoadRules::TextMode);
  EXPECT_EQ(directory.Persons(), PersonsOf(GetParam().text));
}

TEST_P(LoadRulesTest, WindowsCreatesCountPersonsAndNeverNone) {
  Directory directory = ParseDirectory(GetParam().bytes, LoadRules::Windows);
  EXPECT_EQ(directory.Persons(), PersonsOf(GetParam().windowed));
}

INSTANTIATE_TEST_SUITE_P(Files, LoadRulesTest, ::testing::ValuesIn(LoadCases()),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(LoadRules, CountAboveTheCapacityKeepsTheFirst2000) {
  std::vector<Fields> persons;
  for (int i = 0; i < 2001; ++i) persons.push_back({"P" + std::to_string(i), "", "", "", "", ""});
  for (LoadRules rules : {LoadRules::TextMode, LoadRules::Windows}) {
    Directory directory = ParseDirectory(FileOf(2001, persons), rules);
    ASSERT_EQ(directory.Count(), 2000);
    EXPECT_EQ(directory.Persons().back().Surname, "P1999");
  }
}

// A count above what a directory holds, a "negative" one with the high
// bit set among them, is no program's: both rules read the persons there
// and add no empty ones. Up to 2000 the windowed rules make up the
// missing persons as they always did.
TEST(LoadRules, ACountAboveTheCapacityMakesUpNoPersons) {
  struct Case {
    int count;
    std::vector<Person> windowed;
  };
  const std::vector<Person> read = PersonsOf({Smith, Jones});
  std::vector<Person> madeUp = read;
  // Adds empty persons behind the two read, 1998 of them for a capacity of 2000.
  madeUp.resize(DirectoryCapacity);
  // 2000 is the last count that is filled up and 2001 the first that is not; 0x8002 puts 0x80 and
  // 0x02 into the two count bytes.
  for (const Case& c : {Case{2000, madeUp}, Case{2001, read}, Case{0x7fff, read},
                        Case{0x8002, read}, Case{0xffff, read}}) {
    SCOPED_TRACE(c.count);
    const std::string bytes = FileOf(c.count, {Smith, Jones});
    EXPECT_EQ(ParseDirectory(bytes, LoadRules::TextMode).Persons(), read);
    EXPECT_EQ(ParseDirectory(bytes, LoadRules::Windows).Persons(), c.windowed);
  }
  // With nobody to read, the default person still stands in, even for a count above the capacity.
  EXPECT_EQ(ParseDirectory(FileOf(0x8000, {}), LoadRules::Windows).Persons(),
            std::vector<Person>{DefaultPerson()});
}

TEST(DirectoryBytes, DefaultPersonIsThe21ByteFile) {
  Directory directory;
  directory.Append(DefaultPerson());
  // The length is needed because the text holds zeros: 2 bytes for the count, 7 for Nobody, 8 for
  // Neville and 4 for the empty fields make 21.
  EXPECT_EQ(DirectoryBytes(directory), std::string("\0\1Nobody\0Neville\0\0\0\0\0", 21));
}

TEST(DirectoryBytes, EmptyDirectoryIsTwoZeroBytes) {
  EXPECT_EQ(DirectoryBytes(Directory()), std::string(2, '\0'));
}

TEST(DirectoryBytes, CountIsHighByteFirst) {
  Directory directory;
  // 258 is 1 * 256 + 2, so the two count bytes differ and a swapped order would show.
  for (int i = 0; i < 258; ++i) directory.Append(Person{});
  std::string bytes = DirectoryBytes(directory);
  EXPECT_EQ(bytes.substr(0, 2), std::string("\x01\x02", 2));
  EXPECT_EQ(bytes.size(), 2u + 258 * 6);
}

// What one program writes the other reads with the same persons.
TEST(DirectoryBytes, RoundTripsBetweenThePrograms) {
  std::vector<Person> persons = PersonsOf(
      {Smith, Jones, {"\xe9t\xe9", "", "x\r\ny", Phone50, std::string(60, 'E'), Exactly255}});
  Directory written;
  for (const Person& person : persons) written.Append(person);
  for (LoadRules reader : {LoadRules::TextMode, LoadRules::Windows})
    EXPECT_EQ(ParseDirectory(DirectoryBytes(written), reader).Persons(), persons);
}

class DirectoryFileLoad : public ::testing::Test {
 protected:
  testing::TemporaryFolder folder;
  std::filesystem::path file = folder / DirectoryFileName;
};

TEST_F(DirectoryFileLoad, MissingFile) {
  DirectoryFile text(file, LoadRules::TextMode);
  LoadResult loaded = text.Load();
  EXPECT_TRUE(loaded.Directory.IsEmpty());
  EXPECT_EQ(loaded.State, FileState::Missing);
  EXPECT_EQ(loaded.SystemError, ENOENT);
  DirectoryFile windowed(file, LoadRules::Windows);
  EXPECT_EQ(windowed.Load().Directory.Persons(), std::vector<Person>{DefaultPerson()});
}

TEST_F(DirectoryFileLoad, ReadsAReadOnlyFile) {
  testing::WriteFile(file, FileOf(1, {Smith}));
  std::filesystem::permissions(file, std::filesystem::perms::owner_read);
  DirectoryFile text(file, LoadRules::TextMode);
  LoadResult loaded = text.Load();
  EXPECT_EQ(loaded.Directory.Persons(), PersonsOf({Smith}));
  EXPECT_EQ(loaded.State, FileState::Read);
  EXPECT_EQ(loaded.SystemError, 0);
}

TEST_F(DirectoryFileLoad, FolderNamedLikeTheFileIsUnreadable) {
  std::filesystem::create_directory(file);
  DirectoryFile windowed(file, LoadRules::Windows);
  LoadResult loaded = windowed.Load();
  // The windowed rules give the default person here as well, so State is what tells a caller that
  // something is there but was not read.
  EXPECT_EQ(loaded.Directory.Persons(), std::vector<Person>{DefaultPerson()});
  EXPECT_EQ(loaded.State, FileState::Unreadable);
  EXPECT_EQ(loaded.SystemError, EISDIR);
}

TEST_F(DirectoryFileLoad, LargeFileReadAcrossBlocks) {
  // Each person takes 652 bytes, so the file comes to about 1.3 million bytes.
  std::vector<Fields> persons(2000, {std::string(30, 's'), std::string(30, 'f'), Exactly255,
                                     std::string(38, '1'), std::string(38, 'E'), Exactly255});
  // A surname of its own shows that the last person was read, not one of its 1999 twins.
  persons.back()[0] = "Last";
  testing::WriteFile(file, FileOf(2000, persons));
  DirectoryFile text(file, LoadRules::TextMode);
  Directory directory = text.Load().Directory;
  ASSERT_EQ(directory.Count(), 2000);
  EXPECT_EQ(directory[1999], Make(persons.back()));
}

}  // namespace
}  // namespace tellora
