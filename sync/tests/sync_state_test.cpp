// The sync's state holds every linked person: another user's folder, or a
// link of theirs, where it would be written is refused, and a folder of
// the user's that others may enter is closed to them first. User 65534
// plays the other user, against root.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "sync/tests/sync_fixture.h"
#include "tests/support/program_process.h"
#include "tests/support/test_files.h"
#include "tests/support/test_persons.h"

namespace tellora::sync::testing {
namespace {

namespace fs = std::filesystem;
using tellora::testing::ProgramProcess;
using tellora::testing::ProgramStart;
using tellora::testing::ReadFile;
using tellora::testing::RunAsNobody;

struct PlantCase {
  const char* Name;
  // What is at XDG_STATE_HOME/tellora before the sync, in a folder that
  // every user may write (sticky, as /tmp).
  std::function<bool(const fs::path& shared)> Plant;
  bool Refused;
};

const PlantCase PlantCases[] = {
    {"AFolderOfTheirs",
     [](const fs::path& shared) {
       return RunAsNobody([&] { return ::mkdir((shared / "tellora").c_str(), 0777) == 0; });
     },
     true},
    {"ALinkOfTheirsToAFolderOfTheirs",
     [](const fs::path& shared) {
       return RunAsNobody([&] {
         return ::mkdir((shared / "theirs").c_str(), 0777) == 0 &&
                ::chmod((shared / "theirs").c_str(), 0777) == 0 &&
                ::symlink("theirs", (shared / "tellora").c_str()) == 0;
       });
     },
     true},
    {"AFolderOfTheUsersOpenToOthers",
     [](const fs::path& shared) {
       return ::mkdir((shared / "tellora").c_str(), 0755) == 0 &&
              ::chmod((shared / "tellora").c_str(), 0755) == 0;
     },
     false},
};

void PrintTo(const PlantCase& test, std::ostream* out) { *out << test.Name; }

class SyncStateFolder : public ::testing::TestWithParam<PlantCase> {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to play the user and user 65534";
    fs::permissions(folder_.Path(), fs::perms(0755));
    fs::create_directory(Shared());
    ::chmod(Shared().c_str(), 01777);
  }

  fs::path Shared() const { return folder_ / "shared"; }

  tellora::testing::TemporaryFolder folder_;
};

TEST_P(SyncStateFolder, HoldsTheStateOnlyWhenItIsTheUsersAlone) {
  const PlantCase& test = GetParam();
  ASSERT_TRUE(test.Plant(Shared()));
  Person ada = tellora::testing::Named("Byron", "Ada");
  const std::string file = tellora::testing::FileImage({ada});
  tellora::testing::WriteFile(folder_.File(), file);
  ProgramStart start{folder_.Path()};
  start.Environment = {{"XDG_STATE_HOME", Shared().string()}, {"HOME", folder_.Path().string()}};
  ProgramProcess sync({TELLORA_TLRCARD, "--file", folder_.File().string(), "sync", "--vdir",
                       (folder_ / "cards").string()},
                      start);
  ASSERT_EQ(sync.Wait(std::chrono::seconds(60)), test.Refused ? 1 : 0) << sync.Errors();
  const fs::path state = fs::canonical(Shared() / "tellora");
  struct stat status {};
  ASSERT_EQ(::stat(state.c_str(), &status), 0);
  if (test.Refused) {
    EXPECT_NE(sync.Errors().find("not a folder of this user's"), std::string::npos)
        << sync.Errors();
    EXPECT_TRUE(fs::is_empty(state)) << "nothing of the sync's in their folder";
    EXPECT_FALSE(fs::exists(folder_ / "cards")) << "nothing synced";
  } else {
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    EXPECT_FALSE(fs::is_empty(state));
  }
  EXPECT_EQ(ReadFile(folder_.File()), file);
}

INSTANTIATE_TEST_SUITE_P(Planted, SyncStateFolder, ::testing::ValuesIn(PlantCases),
                         [](const auto& test) { return std::string(test.param.Name); });

}  // namespace
}  // namespace tellora::sync::testing
