// Folders that another user may change. The sync's state holds every
// linked person: another user's folder, or a link of theirs, where it
// would be written is refused, and a folder of the user's that others may
// enter is closed to them first. The directory file's folder swapped for
// theirs during a sync: the cards kept aside go to the user's data folder.
// User 65534 plays the other user, against root.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/directory_file_name.h"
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

// Root's folder inside a folder that user 65534's group may write, renamed
// away by him while a sync talks to the server, and a link to his open
// folder, or an open folder of his, put in its place: the card the
// directory cannot hold whole (a note longer than a field) is kept aside
// in root's data folder, not there, and the save refuses the new place.
class SyncInAFolderSwapped : public SyncTest {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to play the user and user 65534";
    fs::permissions(folder_.Path(), fs::perms(0755));
    fs::create_directory(Group());
    ASSERT_EQ(::chown(Group().c_str(), 0, 65534), 0);
    ::chmod(Group().c_str(), 02775);
  }

  fs::path Group() const { return folder_ / "group"; }

  // The file's folder as user 65534 leaves it: moved away, and in its
  // place a link to `theirs` or a folder of his.
  bool Swap(const fs::path& mine, const fs::path& theirs, bool link) const {
    const fs::path moved = Group() / "moved";
    return RunAsNobody([&] {
      return ::rename(mine.c_str(), moved.c_str()) == 0 &&
             (link ? ::symlink(theirs.c_str(), mine.c_str()) : ::mkdir(mine.c_str(), 0777)) == 0;
    });
  }
};

TEST_P(SyncInAFolderSwapped, KeepsNoCardAsideWhereTheFoldersNameNowLeads) {
  server_.PutCard("book", "grace.vcf",
                  "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:grace\r\nN:Hopper;Grace;;;\r\n"
                  "FN:Grace Hopper\r\nNOTE:" +
                      std::string(300, 'n') + "\r\nEND:VCARD\r\n");
  const fs::path mine = Group() / "root";
  const fs::path theirs = folder_ / "theirs";
  const fs::path data = folder_ / "data";
  for (const bool link : {true, false}) {
    SCOPED_TRACE(link ? "a link" : "a folder");
    fs::create_directory(mine);
    ::chmod(mine.c_str(), 0700);
    const fs::path file = mine / DirectoryFileName;
    tellora::testing::WriteFile(file, tellora::testing::FileImage({}));
    fs::create_directory(theirs);
    ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
    ::chmod(theirs.c_str(), 0777);
    ProgramStart start = StartIn("", TestPassword);
    start.Environment["XDG_DATA_HOME"] = data.string();
    server_.HoldAt("REPORT");
    ProgramProcess sync(
        {TELLORA_TLRCARD, "--file", file.string(), "sync", "--user", TestUser, BookUrl()}, start);
    server_.WaitUntilHeld();
    ASSERT_TRUE(Swap(mine, theirs, link));
    server_.Release();
    EXPECT_EQ(sync.Wait(std::chrono::seconds(60)), 1) << sync.Errors();
    server_.NoCut();
    const fs::path kept = KeptAsideFileNamedIn(sync.Errors());
    ASSERT_FALSE(kept.empty()) << sync.Errors();
    EXPECT_EQ(kept.parent_path(), data / "tellora");
    EXPECT_NE(ReadFile(kept).find("FN:Grace Hopper"), std::string::npos);
    EXPECT_TRUE(fs::is_empty(theirs));
    EXPECT_TRUE(fs::is_empty(link ? theirs : mine));
    for (const fs::path& path : {mine, Group() / "moved", theirs, data, folder_ / "state"})
      fs::remove_all(path);
  }
}

INSTANTIATE_TEST_SUITE_P(Servers, SyncInAFolderSwapped, ::testing::Values(ServerKind::Radicale),
                         ServerName);

}  // namespace
}  // namespace tellora::sync::testing
