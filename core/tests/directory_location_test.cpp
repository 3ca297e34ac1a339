#include "core/directory_location.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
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

TEST_F(LocationEnvironment, TheFileArgumentComesBeforeTheVariableAndTheVariableBeforeTheFolder) {
  EXPECT_EQ(TextDirectoryPath(std::nullopt), fs::path("TLRCARD.DAT"));
  Set("TELLORA_FILE", "/srv/book.dat");
  EXPECT_EQ(TextDirectoryPath(std::nullopt), fs::path("/srv/book.dat"));
  EXPECT_EQ(WindowedDirectoryPath(std::nullopt, "/opt/tellora"), fs::path("/srv/book.dat"));
  EXPECT_EQ(TextDirectoryPath("mine.dat"), fs::path("mine.dat"));
  EXPECT_EQ(WindowedDirectoryPath("mine.dat", "/opt/tellora"), fs::path("mine.dat"));
  Set("TELLORA_FILE", "");  // set but empty names nothing
  EXPECT_EQ(TextDirectoryPath(std::nullopt), fs::path("TLRCARD.DAT"));
}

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

TEST_F(LocationEnvironment, TheWindowedProgramKeepsItsFileBesideAnExecutableItsUserMayWrite) {
  TemporaryFolder installed;
  TemporaryFolder own;
  ::chmod(installed.Path().c_str(), 0755);
  ::chmod(own.Path().c_str(), 0777);
  Set("HOME", "/home/nobody");
  EXPECT_TRUE(RunAsNobody([&] {
    return WindowedDirectoryPath(std::nullopt, own.Path()) == own.File() &&
           WindowedDirectoryPath(std::nullopt, installed.Path()) ==
               fs::path("/home/nobody/.local/share/tellora/TLRCARD.DAT");
  }));
}

}  // namespace
}  // namespace tellora
