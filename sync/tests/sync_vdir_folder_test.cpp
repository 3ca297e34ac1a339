// The folder of cards a sync writes is another home of the directory's
// persons: a card removed there removes its person here. Another user's
// folder, or a link of theirs on the way to it, is refused, and every
// folder the sync makes, the state's too, is the user's alone. User 65534
// plays the other user, against root.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>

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

struct PlantedCase {
  const char* Name;
  // What another user put at shared/cards, in a folder that every user
  // may write (sticky, as /tmp), before the user's first sync with it.
  std::function<bool(const fs::path& shared)> Plant;
  const char* Refusal;
};

// A card of his, which would come into the directory.
bool PlantFolderWithACard(const fs::path& folder) {
  if (::mkdir(folder.c_str(), 0777) != 0 || ::chmod(folder.c_str(), 0777) != 0) return false;
  tellora::testing::WriteFile(folder / "his.vcf",
                              "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Planted;Pat;;;\r\nEND:VCARD\r\n");
  return fs::exists(folder / "his.vcf");
}

// SyncUnderAnOpenUmask() runs `tlrcard sync --vdir` on the directory file
// of `folder` with `cards`, the state kept under `home`, under a umask
// that would leave what it makes open to everyone.
std::unique_ptr<ProgramProcess> SyncUnderAnOpenUmask(
    const tellora::testing::TemporaryFolder& folder, const fs::path& cards, const fs::path& home) {
  ProgramStart start{folder.Path()};
  start.Environment = {{"HOME", home.string()}, {"XDG_STATE_HOME", std::nullopt}};
  return std::make_unique<ProgramProcess>(
      std::vector<std::string>{"/bin/sh", "-c", "umask 000 && exec \"$@\"", "sh", TELLORA_TLRCARD,
                               "--file", folder.File().string(), "sync", "--vdir", cards.string()},
      start);
}

const PlantedCase PlantedCases[] = {
    {"AFolderOfHis",
     [](const fs::path& shared) {
       return RunAsNobody([&] { return PlantFolderWithACard(shared / "cards"); });
     },
     "not a folder of this user's"},
    {"ALinkOfHisToAFolderOfHis",
     [](const fs::path& shared) {
       return RunAsNobody([&] {
         return PlantFolderWithACard(shared / "his") &&
                ::symlink((shared / "his").c_str(), (shared / "cards").c_str()) == 0;
       });
     },
     "goes through a link in a folder that other users may change"},
};

void PrintTo(const PlantedCase& test, std::ostream* out) { *out << test.Name; }

class SyncVdirFolder : public ::testing::TestWithParam<PlantedCase> {};

TEST_P(SyncVdirFolder, RefusesAFolderThatAnotherUserPutThere) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to play the user and user 65534";
  const PlantedCase& test = GetParam();
  tellora::testing::TemporaryFolder folder;
  fs::permissions(folder.Path(), fs::perms(0755));
  const fs::path shared = folder / "shared";
  fs::create_directory(shared);
  ::chmod(shared.c_str(), 01777);
  ASSERT_TRUE(test.Plant(shared));
  const std::string file = tellora::testing::FileImage({tellora::testing::Named("Byron", "Ada")});
  tellora::testing::WriteFile(folder.File(), file);

  const auto sync = SyncUnderAnOpenUmask(folder, shared / "cards", folder / "home");
  EXPECT_EQ(sync->Wait(std::chrono::seconds(60)), 1) << sync->Errors();
  EXPECT_NE(sync->Errors().find(test.Refusal), std::string::npos) << sync->Errors();
  EXPECT_EQ(ReadFile(folder.File()), file) << "nothing of his came in";
  const fs::path his = fs::canonical(shared / "cards");
  EXPECT_EQ(std::distance(fs::directory_iterator(his), fs::directory_iterator()), 1)
      << "nothing went out to him";
}

INSTANTIATE_TEST_SUITE_P(Planted, SyncVdirFolder, ::testing::ValuesIn(PlantedCases),
                         [](const auto& test) { return std::string(test.param.Name); });

// Under a umask that would open them to everyone, the folder of cards and
// the state's folders that the first sync makes are the user's alone.
TEST(SyncFoldersMade, AreTheUsersAloneWhateverTheUmask) {
  tellora::testing::TemporaryFolder folder;
  tellora::testing::WriteFile(
      folder.File(), tellora::testing::FileImage({tellora::testing::Named("Byron", "Ada")}));
  const fs::path home = folder / "home";
  fs::create_directory(home);
  const fs::path cards = folder / "contacts" / "personal";
  const auto sync = SyncUnderAnOpenUmask(folder, cards, home);
  ASSERT_EQ(sync->Wait(std::chrono::seconds(60)), 0) << sync->Errors();
  EXPECT_FALSE(fs::is_empty(cards));
  for (const fs::path& made : {folder / "contacts", cards, home / ".local",
                               home / ".local" / "state", home / ".local" / "state" / "tellora"}) {
    struct stat status {};
    ASSERT_EQ(::stat(made.c_str(), &status), 0) << made;
    EXPECT_EQ(status.st_mode & 07777, 0700u) << made;
  }
}

}  // namespace
}  // namespace tellora::sync::testing
