// The kept-aside file: a new file of the user's own, beside the directory
// file in the folder its load found, or else in the data folder, that
// never replaces anything.

#include "interchange/kept_aside.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "tests/support/faulty_file_system.h"
#include "tests/support/test_files.h"

namespace tellora::interchange {
namespace {

namespace fs = std::filesystem;
using tellora::testing::FaultyFileSystem;
using tellora::testing::Persistence;
using tellora::testing::ReadFile;
using tellora::testing::SaveStep;
using tellora::testing::ScopedVariable;
using tellora::testing::TemporaryFolder;

const std::string Ada = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ada Byron\r\nEND:VCARD\r\n";
const std::string Grace = "BEGIN:VCARD\r\nFN:Grace Hopper\r\nEND:VCARD\r\n";
const std::vector<HeldText> Cards = {HeldText(Ada), HeldText(Grace)};
const std::string Written = Ada + Grace;

fs::perms PermissionsOf(const fs::path& path) { return fs::status(path).permissions(); }

// KeepAsideFrom() keeps the cards aside from the directory file of a
// folder, loaded first as every program loads it.
KeptAsideFile KeepAsideFrom(const TemporaryFolder& folder,
                            FileSystem& fileSystem = PosixFileSystem::Instance()) {
  DirectoryFile file(folder.File(), LoadRules::TextMode, fileSystem);
  (void)file.Load();
  return KeepAside(file, Cards);
}

// Sets a umask that would let everyone read, for as long as this lives.
class OpenUmask {
 public:
  OpenUmask() : old_(::umask(0)) {}
  ~OpenUmask() { ::umask(old_); }
  OpenUmask(const OpenUmask&) = delete;
  OpenUmask& operator=(const OpenUmask&) = delete;

 private:
  mode_t old_;
};

TEST(KeptAside, TheCardsGoBesideTheDirectoryFileForTheUserAlone) {
  TemporaryFolder folder;
  const OpenUmask umask;
  const KeptAsideFile kept = KeepAsideFrom(folder);
  ASSERT_TRUE(kept.Kept()) << std::strerror(kept.SystemError);
  EXPECT_EQ(kept.Path.parent_path(), folder.Path());
  EXPECT_TRUE(kept.Path.filename().string().starts_with("TLRCARD-kept-aside-"));
  EXPECT_EQ(kept.Path.extension(), ".vcf");
  EXPECT_EQ(ReadFile(kept.Path), Written);
  EXPECT_EQ(PermissionsOf(kept.Path), fs::perms::owner_read | fs::perms::owner_write);
}

TEST(KeptAside, NeverReplacesAFileOfTheSameName) {
  TemporaryFolder folder;
  // Every name this second and the next two could give is taken.
  const std::time_t now = std::time(nullptr);
  for (std::time_t when = now; when < now + 3; ++when)
    tellora::testing::WriteFile(folder / KeptAsideFileName(folder.File(), when, 1), "theirs");
  const KeptAsideFile kept = KeepAsideFrom(folder);
  ASSERT_TRUE(kept.Kept());
  EXPECT_TRUE(kept.Path.stem().string().ends_with("-2")) << kept.Path;
  EXPECT_EQ(ReadFile(kept.Path), Written);
  for (std::time_t when = now; when < now + 3; ++when)
    EXPECT_EQ(ReadFile(folder / KeptAsideFileName(folder.File(), when, 1)), "theirs");
}

TEST(KeptAside, GoesToTheDataFolderWhenTheDirectorysFolderTakesNoFile) {
  TemporaryFolder folder;
  TemporaryFolder data;
  const ScopedVariable dataHome("XDG_DATA_HOME", data.Path().string());
  FaultyFileSystem full(SaveStep::Create, ENOSPC, Persistence::FromThenOn);
  full.OnlyIn(folder.Path());
  const KeptAsideFile kept = KeepAsideFrom(folder, full);
  ASSERT_TRUE(kept.Kept()) << std::strerror(kept.SystemError);
  EXPECT_EQ(kept.Path.parent_path(), data / "tellora");
  EXPECT_EQ(ReadFile(kept.Path), Written);
  EXPECT_EQ(PermissionsOf(data / "tellora"), fs::perms::owner_all);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 0);
}

// The folder renamed away after the load and another put in its place:
// the cards go neither there nor where the folder went.
TEST(KeptAside, GoesNowhereThatTheFoldersNameNowLeads) {
  TemporaryFolder places;
  const fs::path mine = places / "mine";
  fs::create_directory(mine);
  TemporaryFolder data;
  const ScopedVariable dataHome("XDG_DATA_HOME", data.Path().string());
  DirectoryFile file(mine / "TLRCARD.DAT", LoadRules::TextMode);
  (void)file.Load();
  fs::rename(mine, places / "moved");
  fs::create_directory(mine);
  const KeptAsideFile kept = KeepAside(file, Cards);
  ASSERT_TRUE(kept.Kept()) << std::strerror(kept.SystemError);
  EXPECT_EQ(kept.Path.parent_path(), data / "tellora");
  EXPECT_EQ(ReadFile(kept.Path), Written);
  EXPECT_TRUE(fs::is_empty(mine));
  EXPECT_TRUE(fs::is_empty(places / "moved"));
}

TEST(KeptAside, SaysWhyWhenNoFolderTakesIt) {
  TemporaryFolder folder;
  TemporaryFolder data;
  const ScopedVariable dataHome("XDG_DATA_HOME", data.Path().string());
  const ScopedVariable home("HOME", data.Path().string());
  const ScopedVariable runtime("XDG_RUNTIME_DIR", std::nullopt);
  FaultyFileSystem broken(SaveStep::Write, EIO, Persistence::FromThenOn);
  const KeptAsideFile kept = KeepAsideFrom(folder, broken);
  EXPECT_FALSE(kept.Kept());
  EXPECT_EQ(kept.SystemError, EIO);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 0);
}

}  // namespace
}  // namespace tellora::interchange
