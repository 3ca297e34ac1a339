/*
 * Checks where each program keeps its directory file. A file argument wins over TELLORA_FILE, and
 * with neither the answer depends on the program, on whether its folder counts as installed and,
 * for the text and card programs, on a file in the current folder. The fixture unsets the
 * variables first, so the environment of the test run cannot sway an answer. DirectoryPlace then
 * runs a table of cases over real folders, and the other tests pin the path, the mode and the
 * making of the data folder.
 */
#include "core/directory_location.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <optional>

#include "tests/support/test_files.h"

namespace tellora {
namespace {

namespace fs = std::filesystem;
using testing::RunAsNobody;
using testing::ScopedVariable;
using testing::TemporaryFolder;

// Clears the variables the location rules read, for one test; each is
// as it was again afterwards, whatever the test set.
class LocationEnvironment : public ::testing::Test {
 protected:
  static void Set(const char* name, const char* value) { ::setenv(name, value, 1); }

 private:
  ScopedVariable file_{"TELLORA_FILE", std::nullopt};
  ScopedVariable data_{"XDG_DATA_HOME", std::nullopt};
  ScopedVariable home_{"HOME", std::nullopt};
};

TEST_F(LocationEnvironment, TheFileArgumentComesBeforeTheVariableAndTheVariableBeforeAnyFolder) {
  for (Program program : {Program::Text, Program::Windowed, Program::Card}) {
    Set("TELLORA_FILE", "/srv/book.dat");
    EXPECT_EQ(DirectoryPath(program, std::nullopt, "/usr/bin"), fs::path("/srv/book.dat"));
    EXPECT_EQ(DirectoryPath(program, "mine.dat", "/usr/bin"), fs::path("mine.dat"));
    Set("TELLORA_FILE", "");  // set but empty names nothing
    EXPECT_EQ(DirectoryPath(program, "mine.dat", "/usr/bin"), fs::path("mine.dat"));
  }
}

TEST(InstalledProgram, IsOneInASystemFolderOrBesideAnInstalledTreesDocumentsButNotInItsBuild) {
  TemporaryFolder tree;
  fs::create_directories(tree / "usr/bin");
  fs::create_directories(tree / "usr/share/doc/tellora");
  fs::create_directories(tree / "build/bin");
  fs::create_directories(tree / "built/bin");
  fs::create_directories(tree / "built/share/doc/tellora");
  // The documents alone would make this tree look installed; the cache file at its top marks it as
  // a build.
  testing::WriteFile(tree / "built/CMakeCache.txt", "");
  // No tree is set up for these, so the path itself has to settle it.
  for (const char* folder : {"/usr/bin", "/usr/local/bin", "/opt/tellora/bin", "/bin", "/sbin"})
    EXPECT_TRUE(IsInstalledProgram(folder)) << folder;
  EXPECT_TRUE(IsInstalledProgram(tree / "usr/bin"));
  // The documents must stand beside the folder asked about: they are below tree/usr, not beside
  // it. "/usr/../home/ada/bin" begins like a system folder but leads out of it, and "usr/bin" is
  // relative.
  for (const fs::path& folder :
       {tree / "build/bin", tree / "built/bin", tree / "usr", fs::path("/home/ada/bin"),
        fs::path("/usr/../home/ada/bin"), fs::path("usr/bin"), fs::path("/"), fs::path()})
    EXPECT_FALSE(IsInstalledProgram(folder)) << folder;
}

// Where each program keeps its file when nothing names one, started in a
// folder with or without a TLRCARD.DAT of its own.
struct PlaceCase {
  const char* Name;
  Program Started;
  bool Installed;
  bool FileInTheCurrentFolder;
  const char* Expected;  // "here", "data" or "beside"
};

class DirectoryPlace : public LocationEnvironment,
                       public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(DirectoryPlace, FollowsTheOneRuleOfEveryProgram) {
  const PlaceCase& c = GetParam();
  // Three separate folders, so that the three possible answers are three different paths.
  TemporaryFolder home, current, tree;
  fs::create_directories(tree / "bin");
  if (c.Installed) fs::create_directories(tree / "share/doc/tellora");
  if (c.FileInTheCurrentFolder) testing::WriteFile(current.File(), "");
  Set("HOME", home.Path().c_str());
  // The current folder belongs to the whole process, so it is put back before the check and before
  // the temporary folders go.
  const fs::path old = fs::current_path();
  fs::current_path(current.Path());
  const fs::path path = DirectoryPath(c.Started, std::nullopt, tree / "bin");
  fs::current_path(old);
  // "here" is the bare name, relative to the current folder. "data" lies under HOME, as the
  // fixture has unset XDG_DATA_HOME.
  const std::map<std::string, fs::path> places{{"here", "TLRCARD.DAT"},
                                               {"data", home / ".local/share/tellora/TLRCARD.DAT"},
                                               {"beside", tree / "bin/TLRCARD.DAT"}};
  EXPECT_EQ(path, places.at(c.Expected));
}

// A file in the current folder draws the installed text and card programs to it, while the
// windowed program passes it by: as built it stays beside itself, installed it goes to the data
// folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, DirectoryPlace,
    ::testing::Values(PlaceCase{"TextAsBuilt", Program::Text, false, false, "here"},
                      PlaceCase{"TextInstalled", Program::Text, true, false, "data"},
                      PlaceCase{"TextInstalledBesideAFile", Program::Text, true, true, "here"},
                      PlaceCase{"CardAsBuilt", Program::Card, false, false, "here"},
                      PlaceCase{"CardInstalled", Program::Card, true, false, "data"},
                      PlaceCase{"CardInstalledBesideAFile", Program::Card, true, true, "here"},
                      PlaceCase{"WindowedAsBuilt", Program::Windowed, false, true, "beside"},
                      PlaceCase{"WindowedInstalled", Program::Windowed, true, true, "data"}),
    [](const auto& test) { return std::string(test.param.Name); });

TEST_F(LocationEnvironment, TheDataFolderFollowsTheXdgRules) {
  Set("HOME", "/home/ada");
  EXPECT_EQ(UserDataFolder(), fs::path("/home/ada/.local/share/tellora"));
  Set("XDG_DATA_HOME", "relative/data");  // not absolute: ignored
  EXPECT_EQ(UserDataFolder(), fs::path("/home/ada/.local/share/tellora"));
  Set("XDG_DATA_HOME", "/data/ada");
  EXPECT_EQ(UserDataFolder(), fs::path("/data/ada/tellora"));
}

TEST_F(LocationEnvironment, TheDataFolderIsMadeForItsUserAlone) {
  TemporaryFolder home;
  Set("HOME", home.Path().c_str());
  ASSERT_EQ(MakeUserDataFolder(), 0);
  struct stat status {};
  ASSERT_EQ(::stat(UserDataFolder().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  EXPECT_EQ(MakeUserDataFolder(), 0);  // already there
}

TEST_F(LocationEnvironment, TheWindowedProgramAsBuiltKeepsItsFileBesideItselfWhereItsUserMayWrite) {
  // Full rights for others on the one, no write bit on the other: the check may run as a user who
  // owns neither.
  TemporaryFolder open;
  TemporaryFolder closed;
  ::chmod(open.Path().c_str(), 0777);
  ::chmod(closed.Path().c_str(), 0555);
  Set("HOME", "/home/ada");
  // Both folders are judged in one bool, so the same check can run here or through RunAsNobody().
  auto rule = [&] {
    return DirectoryPath(Program::Windowed, std::nullopt, open.Path()) == open.File() &&
           DirectoryPath(Program::Windowed, std::nullopt, closed.Path()) ==
               fs::path("/home/ada/.local/share/tellora/TLRCARD.DAT");
  };
  // Root may write any folder: seen through an ordinary user's eyes.
  EXPECT_TRUE(::geteuid() == 0 ? RunAsNobody(rule) : rule());
}

TEST_F(LocationEnvironment, TheDataFolderIsMadeOnlyForAFileKeptInIt) {
  TemporaryFolder home;
  Set("HOME", home.Path().c_str());
  // Success, with nothing made: the file lies in home, outside the data folder.
  ASSERT_EQ(MakeFolderFor(home / "TLRCARD.DAT"), 0);
  EXPECT_FALSE(fs::exists(UserDataFolder()));
  ASSERT_EQ(MakeFolderFor(UserDataFolder() / "TLRCARD.DAT"), 0);
  EXPECT_TRUE(fs::is_directory(UserDataFolder()));
}

}  // namespace
}  // namespace tellora
