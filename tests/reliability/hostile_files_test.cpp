// Odd and hostile TLRCARD.DAT files through both programs' loaders: nothing
// crashes, nothing is read beyond the reading rules, and nothing that was
// read is lost at the next save; what could not be read is not replaced.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "fuzz/load_invariants.h"
#include "tests/reliability/reliability_support.h"

namespace tellora::reliability {
namespace {

namespace fs = std::filesystem;

// The two bytes a file starts with, the high one first: 2001 is 7 * 256 + 209, so it gives the
// bytes 7 and 209. Two bytes hold at most 65535, the largest count the cases use.
std::string Count(int count) {
  return {static_cast<char>(count / 256), static_cast<char>(count % 256)};
}

// One person as the file holds them: six fields in file order, each ended by a zero byte, the last
// one empty. The chain starts from a std::string, so each '\0' is appended as a character of its
// own.
std::string PersonBytes(const std::string& surname, const std::string& firstNames = "F") {
  return surname + '\0' + firstNames + '\0' + "Address\r\n2" + '\0' + "0123" + '\0' + "e@x" + '\0' +
         "" + '\0';
}

// `persons` short persons, numbered, behind a count of `count`.
std::string Numbered(int count, int persons) {
  // The count is written as given and never compared with the persons that follow, which lets a
  // case state too many or too few. Numbered(3, 2) says 3 and holds only S0 and S1.
  std::string bytes = Count(count);
  for (int i = 0; i < persons; ++i) bytes += PersonBytes("S" + std::to_string(i));
  return bytes;
}

// A whole file of one person whose surname has `length` letters. The letters run from a to z over
// and over, so a surname cut at the wrong end or shifted by a byte differs from the expected one,
// which a run of equal letters would not show.
std::string LongSurname(std::size_t length) {
  std::string surname(length, 'x');
  for (std::size_t i = 0; i < length; ++i) surname[i] = static_cast<char>('a' + i % 26);
  return Count(1) + PersonBytes(surname, "Next");
}

// A file of one person with the bytes 1 to 255 in each field. Zero is left out because it ends a
// field. The 255 bytes are just the longest text a field keeps, so nothing may be cut here.
std::string EveryByteInEveryField() {
  std::string field;
  for (int b = 1; b <= 255; ++b) field.push_back(static_cast<char>(b));
  std::string bytes = Count(1);
  for (int f = 0; f < 6; ++f) bytes += field + '\0';
  return bytes;
}

// Some 4 MB: 2000 persons whose every field is 330 bytes long.
std::string SeveralMegabytes() {
  std::string bytes = Count(2000);
  const std::string field(330, 'm');
  for (int i = 0; i < 2000; ++i)
    for (int f = 0; f < 6; ++f) bytes += field + '\0';
  return bytes;
}

// What stands at the path of TLRCARD.DAT when the load begins: a file, a folder, a link to a file
// in another folder, or a link to a file that does not exist.
enum class Kind { Bytes, Folder, LinkElsewhere, DanglingLink };

// One odd file and what both loaders must make of it. `bytes` makes the content when the test runs
// and is null for a folder and a dangling link. `check` looks at the loaded persons under both
// sets of rules and is null where the count and state say enough.
struct HostileCase {
  const char* name;
  Kind kind;
  std::function<std::string()> bytes;
  int textCount;
  int windowsCount;
  FileState state;
  std::function<void(const Directory&)> check;
};

// Letters depend only on their position, so LongSurname(255) also gives the first 255 letters of a
// surname of 100000; substr(2, kept) skips the two count bytes. The first names must still be
// "Next": the letters beyond the cut are dropped up to the zero and do not spill into the next
// field.
void ExpectSurnameCut(const Directory& directory, std::size_t kept) {
  const Person& person = directory[0];
  EXPECT_EQ(person.Surname.size(), kept);
  EXPECT_EQ(person.Surname, LongSurname(kept).substr(2, kept));
  EXPECT_EQ(person.FirstNames, "Next");
  EXPECT_EQ(person.Phone, "0123");
}

// The two counts part where the rules do: a count of 3 before 2 persons loads as 2 under the text
// rules and 3 under the Windows rules, and an empty file as 0 and 1. With a count of 2001 before 5
// persons both give 5, and neither loads more than 2000.
const HostileCase HostileCases[] = {
    {"Empty", Kind::Bytes, [] { return std::string(); }, 0, 1, FileState::Read, nullptr},
    {"OneByte", Kind::Bytes, [] { return std::string(1, '\7'); }, 0, 1, FileState::Read, nullptr},
    {"CountZero", Kind::Bytes, [] { return Numbered(0, 3); }, 0, 1, FileState::Read, nullptr},
    {"Count1999", Kind::Bytes, [] { return Numbered(1999, 1999); }, 1999, 1999, FileState::Read,
     nullptr},
    {"Count2000", Kind::Bytes, [] { return Numbered(2000, 2000); }, 2000, 2000, FileState::Read,
     nullptr},
    {"Count2001", Kind::Bytes, [] { return Numbered(2001, 2001); }, 2000, 2000, FileState::Read,
     nullptr},
    {"Count65535", Kind::Bytes, [] { return Numbered(65535, 2100); }, 2000, 2000, FileState::Read,
     nullptr},
    {"Count2001FewPersons", Kind::Bytes, [] { return Numbered(2001, 5); }, 5, 5, FileState::Read,
     nullptr},
    {"CountHighBitFewPersons", Kind::Bytes, [] { return Numbered(0x8005, 5); }, 5, 5,
     FileState::Read, nullptr},
    {"CountHighBitManyPersons", Kind::Bytes, [] { return Numbered(0x8005, 2005); }, 2000, 2000,
     FileState::Read, nullptr},
    {"CountAbovePersons", Kind::Bytes, [] { return Numbered(3, 2); }, 2, 3, FileState::Read,
     nullptr},
    {"EndsInsideAField", Kind::Bytes, [] { return Numbered(2, 1) + "Jo"; }, 2, 2, FileState::Read,
     [](const Directory& d) {
       // The file stops after "Jo" with no zero byte: the text read so far is kept as the surname,
       // and the fields that never came are empty.
       const Person& last = d[d.Count() - 1];
       EXPECT_EQ(last.Surname, "Jo");
       EXPECT_EQ(last.FirstNames, "");
     }},
    {"Field254", Kind::Bytes, [] { return LongSurname(254); }, 1, 1, FileState::Read,
     [](const Directory& d) { ExpectSurnameCut(d, 254); }},
    {"Field255", Kind::Bytes, [] { return LongSurname(255); }, 1, 1, FileState::Read,
     [](const Directory& d) { ExpectSurnameCut(d, 255); }},
    {"Field256", Kind::Bytes, [] { return LongSurname(256); }, 1, 1, FileState::Read,
     [](const Directory& d) { ExpectSurnameCut(d, 255); }},
    {"Field100000", Kind::Bytes, [] { return LongSurname(100000); }, 1, 1, FileState::Read,
     [](const Directory& d) { ExpectSurnameCut(d, 255); }},
    {"EveryByteInEveryField", Kind::Bytes, EveryByteInEveryField, 1, 1, FileState::Read,
     [](const Directory& d) {
       // The first field of the same file, behind the two count bytes; all six hold the same text.
       const std::string expected = EveryByteInEveryField().substr(2, 255);
       for (Field field : FileOrder) EXPECT_EQ(d[0].FieldText(field), expected);
     }},
    {"SeveralMegabytes", Kind::Bytes, SeveralMegabytes, 2000, 2000, FileState::Read,
     [](const Directory& d) {
       // Each field of 330 bytes is cut to 255. ASSERT_EQ leaves at the first wrong field, where
       // EXPECT_EQ could report up to 12000 of them.
       for (const Person& person : d.Persons())
         for (Field field : FileOrder) ASSERT_EQ(person.FieldText(field), std::string(255, 'm'));
     }},
    {"FiveMegabytesWithoutAZero", Kind::Bytes, [] { return Count(2) + std::string(5 << 20, 'z'); },
     1, 2, FileState::Read,
     [](const Directory& d) { EXPECT_EQ(d[0].Surname, std::string(255, 'z')); }},
    {"FolderNamedLikeTheFile", Kind::Folder, nullptr, 0, 1, FileState::Unreadable, nullptr},
    {"LinkToAFileElsewhere", Kind::LinkElsewhere, [] { return Numbered(4, 4); }, 4, 4,
     FileState::Read, nullptr},
    {"DanglingLink", Kind::DanglingLink, nullptr, 0, 1, FileState::Missing, nullptr},
};

// Puts the case's file at folder/TLRCARD.DAT; gives the bytes it holds.
std::string MakeFile(const HostileCase& c, const TemporaryFolder& folder) {
  const fs::path path = folder.File();
  switch (c.kind) {
    case Kind::Bytes: WriteFile(path, c.bytes()); return c.bytes();
    case Kind::Folder: fs::create_directory(path); return "";
    case Kind::LinkElsewhere:
      // The link's target is relative, so the system resolves it from the folder that holds the
      // link. The test relies on this when it joins the folder and the link's text to find the
      // target.
      fs::create_directory(folder / "elsewhere");
      WriteFile(folder / "elsewhere" / "book", c.bytes());
      fs::create_symlink("elsewhere/book", path);
      return c.bytes();
    // Neither the target nor its folder is made here; the test adds the folder "gone", so that
    // only the file is missing.
    case Kind::DanglingLink: fs::create_symlink("gone/TLRCARD.DAT.old", path); return "";
  }
  return "";
}

// Test names in the output show the case by its name.
std::ostream& operator<<(std::ostream& out, const HostileCase& c) { return out << c.name; }

class HostileFile : public ::testing::TestWithParam<HostileCase> {};

// Loads the case's file, saves what was loaded without an edit, and loads it again. Each set of
// rules gets a fresh folder, because the save rewrites the file and the second loader must meet
// the original bytes.
TEST_P(HostileFile, LoadsByTheRulesAndLosesNothingAtTheNextSave) {
  const HostileCase& c = GetParam();
  for (LoadRules rules : {LoadRules::TextMode, LoadRules::Windows}) {
    SCOPED_TRACE(rules == LoadRules::TextMode ? "text rules" : "windows rules");
    TemporaryFolder folder;
    const fs::path path = folder.File();
    const std::string bytes = MakeFile(c, folder);
    // The save is to create the file the link names, which needs its folder to exist. The file
    // itself is still missing, so the load reports Missing.
    if (c.kind == Kind::DanglingLink) fs::create_directory(folder / "gone");

    DirectoryFile file(path, rules);
    const LoadResult load = file.Load();
    const Directory& loaded = load.Directory;
    EXPECT_EQ(load.State, c.state);
    EXPECT_EQ(loaded.Count(), rules == LoadRules::TextMode ? c.textCount : c.windowsCount);
    if (c.state == FileState::Read) {
      // The file read in blocks gives what the same bytes in memory give,
      // and both keep every promise of the reading rules.
      EXPECT_EQ(loaded, ParseDirectory(bytes, rules));
      EXPECT_EQ(fuzz::LoadInvariantBroken(bytes, rules), "");
    }
    // An empty std::function tests as false, and calling it would throw.
    if (c.check) c.check(loaded);

    // The save goes through the same DirectoryFile that did the load, since its answer depends on
    // what that load found.
    SaveResult result = file.Save(loaded);
    if (c.state == FileState::Unreadable) {
      // What could not be read must not be replaced, so the save is refused and the folder still
      // stands there. There is nothing to load again, hence the step to the next rules.
      EXPECT_EQ(result.Error, SaveError::NotReadAtStart);
      EXPECT_TRUE(fs::is_directory(fs::symlink_status(path)));
      continue;
    }
    ASSERT_TRUE(result.Ok()) << result.Message();
    // A new DirectoryFile, so that the persons compared come from the disk and not from the object
    // that saved them.
    DirectoryFile again(path, rules);
    EXPECT_EQ(again.Load().Directory.Persons(), loaded.Persons());
    EXPECT_FALSE(NewFileLeftBeside(path));
    if (c.kind == Kind::LinkElsewhere || c.kind == Kind::DanglingLink) {
      // The link still leads where it did, and the file there was written.
      ASSERT_TRUE(fs::is_symlink(fs::symlink_status(path)));
      // For the dangling link this is gone/TLRCARD.DAT.old in the test's folder, a file that
      // exists only since the save.
      const fs::path target = folder / fs::read_symlink(path);
      EXPECT_EQ(ReadFile(target), DirectoryBytes(loaded));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothLoaders, HostileFile, ::testing::ValuesIn(HostileCases), CaseName);

// Whatever is left where a save once wrote its new file: a link there is
// neither followed nor removed, nor is a folder, while the save writes its
// new file under its own name.
TEST(LeftoverBesideTheFile, IsNeverWrittenThrough) {
  TemporaryFolder folder;
  const fs::path path = folder.File();
  WriteFile(path, Numbered(2, 2));
  WriteFile(folder / "elsewhere", "not a directory");
  // A save that opened this name for writing would follow the link and overwrite "elsewhere".
  fs::create_symlink("elsewhere", TemporaryFileOf(path));
  DirectoryFile file(path, LoadRules::TextMode);
  const Directory loaded = file.Load().Directory;
  ASSERT_TRUE(file.Save(loaded).Ok());
  EXPECT_EQ(ReadFile(folder / "elsewhere"), "not a directory");
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(TemporaryFileOf(path))));
  // This removes the link itself, not the file it leads to, and frees the name for the folder
  // below.
  fs::remove(TemporaryFileOf(path));

  fs::create_directory(TemporaryFileOf(path));
  // Other persons than the file holds now, so that a save that wrote nothing would show.
  const Directory next = SmallDirectory(2, "Next");
  SaveResult result = file.Save(next);
  EXPECT_TRUE(result.Ok()) << result.Message();
  EXPECT_EQ(ReadFile(path), DirectoryBytes(next));
  EXPECT_TRUE(fs::is_directory(TemporaryFileOf(path)));
}

}  // namespace
}  // namespace tellora::reliability
