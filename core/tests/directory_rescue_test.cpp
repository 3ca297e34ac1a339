#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>

#include "core/directory_file.h"
#include "core/rescue_file.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/test_files.h"
#include "tests/support/test_persons.h"

namespace tellora {
namespace {

namespace fs = std::filesystem;
using testing::FaultyFileSystem;
using testing::Named;
using testing::Persistence;
using testing::ReadFile;
using testing::SaveStep;
using testing::ScopedVariable;
using testing::TemporaryFolder;

// 24 December 2026, 02:15:00 UTC.
constexpr std::time_t ChristmasEve = 1798078500;

TEST(RescueFileName, ShowsWhatItIsAndWhenItWasMade) {
  ScopedVariable utc("TZ", "UTC");
  EXPECT_EQ(RescueFileName("TLRCARD.DAT", ChristmasEve, 1), "TLRCARD-unsaved-20261224-021500.DAT");
  EXPECT_EQ(RescueFileName("/home/ada/TLRCARD.DAT", ChristmasEve, 2),
            "TLRCARD-unsaved-20261224-021500-2.DAT");
  EXPECT_EQ(RescueFileName("book/cards", ChristmasEve + 61, 1), "cards-unsaved-20261224-021601");
}

TEST(RescueFolders, AreTheDataFolderThenHomeThenTheRuntimeFolder) {
  ScopedVariable data("XDG_DATA_HOME", "/data");
  ScopedVariable home("HOME", "/home/ada");
  ScopedVariable runtime("XDG_RUNTIME_DIR", "/run/user/1000");
  EXPECT_EQ(RescueFolders(),
            (std::vector<fs::path>{"/data/tellora", "/home/ada", "/run/user/1000"}));
  ScopedVariable noRuntime("XDG_RUNTIME_DIR", std::nullopt);
  EXPECT_EQ(RescueFolders(), (std::vector<fs::path>{"/data/tellora", "/home/ada"}));
}

// A loaded TLRCARD.DAT, a session's directory that differs from it, and
// the data folder and home of a user of its own.
class DirectoryRescue : public ::testing::Test {
 protected:
  DirectoryRescue()
      : data_("XDG_DATA_HOME", (places / "data").string()),
        home_("HOME", (places / "home").string()) {
    fs::create_directory(places / "home");
    testing::WriteFile(folder.File(), testing::FileImage(loaded));
  }

  // RescueThrough() loads the file and rescues the session's directory.
  RescueResult RescueThrough(FileSystem& fileSystem, const Directory& directory) {
    DirectoryFile file(folder.File(), LoadRules::TextMode, fileSystem);
    (void)file.Load();
    return file.Rescue(directory);
  }
  RescueResult RescueThrough(FileSystem& fileSystem) { return RescueThrough(fileSystem, session); }

  static mode_t ModeOf(const fs::path& path) {
    struct stat status {};
    ::stat(path.c_str(), &status);
    return status.st_mode & 07777;
  }

  TemporaryFolder folder;
  TemporaryFolder places;
  const std::vector<Person> loaded = {Named("Turing", "Alan"), Named("Byron", "Ada")};
  const Directory session = testing::DirectoryOf({Named("Byron", "Ada"), Named("Hopper", "Grace")});

 private:
  ScopedVariable data_;
  ScopedVariable home_;
};

TEST_F(DirectoryRescue, KeepsTheDirectoryBesideTheFileForEitherProgramToRead) {
  const RescueResult rescued = RescueThrough(PosixFileSystem::Instance());
  ASSERT_TRUE(rescued.Kept()) << std::strerror(rescued.SystemError);
  EXPECT_EQ(rescued.Path.parent_path(), folder.Path());
  EXPECT_EQ(rescued.Path.filename().string().rfind("TLRCARD-unsaved-", 0), 0u);
  EXPECT_EQ(ModeOf(rescued.Path), 0600u);
  for (LoadRules rules : {LoadRules::TextMode, LoadRules::Windows})
    EXPECT_EQ(ParseDirectory(ReadFile(rescued.Path), rules).Persons(), session.Persons());
  EXPECT_EQ(ReadFile(folder.File()), testing::FileImage(loaded));
  EXPECT_FALSE(testing::NewFileLeftBeside(rescued.Path));
}

TEST_F(DirectoryRescue, IsNotNeededWhenNoPersonChangedButTheOrder) {
  const Directory reordered = testing::DirectoryOf({loaded[1], loaded[0]});
  const RescueResult rescued = RescueThrough(PosixFileSystem::Instance(), reordered);
  EXPECT_FALSE(rescued.Needed);
  EXPECT_FALSE(rescued.Kept());
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);
  EXPECT_FALSE(fs::exists(places / "data"));
}

TEST_F(DirectoryRescue, NeverReplacesAFileThatIsThere) {
  // The first two names of this second and the next few are all taken.
  const std::time_t now = std::time(nullptr);
  std::vector<fs::path> taken;
  for (std::time_t when = now; when < now + 5; ++when)
    for (int attempt : {1, 2}) {
      taken.push_back(folder / RescueFileName(folder.File(), when, attempt));
      testing::WriteFile(taken.back(), "someone's own");
    }
  const RescueResult rescued = RescueThrough(PosixFileSystem::Instance());
  ASSERT_TRUE(rescued.Kept());
  EXPECT_EQ(rescued.Path.filename().string().substr(31), "-3.DAT");
  for (const fs::path& path : taken) EXPECT_EQ(ReadFile(path), "someone's own");
}

// Where a rescue would go now, for the notice of a file that could not be
// read: beside the file while its path leads to the folder the load found,
// and the data folder, even before it is made, once the path leads
// elsewhere (the folder renamed away and another in its place). The
// rescue then goes where it was said it would.
TEST_F(DirectoryRescue, GoesWhereRescueFolderSaidItWould) {
  DirectoryFile file(folder.File(), LoadRules::TextMode);
  (void)file.Load();
  EXPECT_EQ(file.RescueFolder(), folder.Path());
  fs::rename(folder.Path(), folder.Path().string() + "-moved");
  fs::create_directory(folder.Path());
  const fs::path said = file.RescueFolder();
  EXPECT_EQ(said, places / "data" / "tellora");
  const RescueResult rescued = file.Rescue(session);
  ASSERT_TRUE(rescued.Kept());
  EXPECT_EQ(rescued.Path.parent_path(), said);
  EXPECT_TRUE(fs::is_empty(folder.Path()));
  fs::remove_all(folder.Path().string() + "-moved");
}

// Where the disk that holds TLRCARD.DAT is broken, the data folder; where
// that cannot be made, the home folder; and where nothing works, the
// caller is told why.
TEST_F(DirectoryRescue, GoesToTheNextPlaceWhenOneFails) {
  struct Case {
    const char* name;
    bool dataFolderBlocked;
    bool homeBlocked;
    fs::path expectedFolder;  // empty: kept nowhere
  };
  for (const Case& c :
       {Case{"data folder", false, false, places / "data" / "tellora"},
        Case{"home", true, false, places / "home"}, Case{"nowhere", true, true, {}}}) {
    SCOPED_TRACE(c.name);
    // A file where a folder should be: the place cannot be reached.
    testing::WriteFile(places / "blocked", "");
    ScopedVariable data(
        "XDG_DATA_HOME",
        ((c.dataFolderBlocked ? places / "blocked" : places.Path()) / "data").string());
    ScopedVariable home("HOME", (c.homeBlocked ? places / "blocked" : places / "home").string());
    FaultyFileSystem fileSystem(SaveStep::Write, EIO, Persistence::FromThenOn);
    fileSystem.OnlyIn(folder.Path());
    const RescueResult rescued = RescueThrough(fileSystem);
    EXPECT_TRUE(rescued.Needed);
    EXPECT_EQ(rescued.Path.parent_path(), c.expectedFolder);
    if (rescued.Kept()) {
      EXPECT_EQ(ParseDirectory(ReadFile(rescued.Path), LoadRules::TextMode), session);
      fs::remove(rescued.Path);
    } else {
      EXPECT_EQ(rescued.SystemError, ENOTDIR);
    }
    EXPECT_FALSE(testing::NewFileLeftBeside(folder.File()));
  }
}

}  // namespace
}  // namespace tellora
