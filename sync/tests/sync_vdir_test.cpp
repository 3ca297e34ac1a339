// tlrcard sync --vdir with a folder of cards that khard keeps: what khard
// adds and removes reaches the directory, and what the directory holds
// khard lists.

#include <gtest/gtest.h>

#include "core/directory_file.h"
#include "tests/support/program_process.h"
#include "tests/support/test_files.h"
#include "tests/support/test_persons.h"

namespace tellora::sync::testing {
namespace {

using tellora::testing::ProgramProcess;
using tellora::testing::ProgramStart;
using tellora::testing::ReadFile;
using tellora::testing::WriteFile;

class SyncWithKhard : public ::testing::Test {
 protected:
  SyncWithKhard() {
    WriteFile(folder_ / "khard.conf",
              "[addressbooks]\n[[cards]]\npath = " + (folder_ / "cards").string() +
                  "\n[general]\neditor = /bin/false\n"
                  "merge_editor = /bin/false\n");
    std::filesystem::create_directory(folder_ / "cards");
  }

  // Runs a program in the test's folder; its standard output.
  std::string Run(const std::vector<std::string>& command, int expected = 0) {
    ProgramStart start{folder_.Path()};
    start.Environment = {{"XDG_STATE_HOME", (folder_ / "state").string()},
                         {"HOME", folder_.Path().string()}};
    ProgramProcess process(command, start);
    EXPECT_EQ(process.Wait(std::chrono::seconds(60)), expected)
        << command[0] << " " << command[1] << ": " << process.Errors();
    return process.Output();
  }

  std::string Khard(const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {"/usr/bin/khard", "-c", (folder_ / "khard.conf").string()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return Run(command);
  }

  void Sync() {
    Run({TELLORA_TLRCARD, "--file", folder_.File().string(), "sync", "--vdir",
         (folder_ / "cards").string()});
  }

  std::vector<Person> Directory() const {
    return ParseDirectory(ReadFile(folder_.File()), LoadRules::TextMode).Persons();
  }

  tellora::testing::TemporaryFolder folder_;
};

TEST_F(SyncWithKhard, WhatEitherSideAddsRemovesOrChangesReachesTheOther) {
  Person ada = tellora::testing::Named("Byron", "Ada");
  ada.Phone = "020 7946 0018";
  WriteFile(folder_.File(),
            tellora::testing::FileImage({ada, tellora::testing::Named("Turing", "Alan")}));
  WriteFile(folder_ / "hedy.yaml",
            "First name : Hedy\nLast name : Lamarr\nPhone :\n"
            "    cell : 555 1942\n");
  Khard({"new", "-a", "cards", "-i", (folder_ / "hedy.yaml").string()});
  Sync();
  EXPECT_EQ(Directory().size(), 3u);
  const std::string listed = Khard({"list", "--parsable"});
  for (const char* name : {"Ada Byron", "Alan Turing", "Hedy Lamarr"})
    EXPECT_NE(listed.find(name), std::string::npos) << listed;

  Khard({"remove", "--force", "Alan"});
  std::vector<Person> here = Directory();
  for (Person& person : here)
    if (person.Surname == "Byron") person.Phone = "020 7946 0099";
  WriteFile(folder_.File(), tellora::testing::FileImage(here));
  Sync();
  here = Directory();
  ASSERT_EQ(here.size(), 2u);
  for (const Person& person : here) EXPECT_NE(person.Surname, "Turing");
  EXPECT_NE(Khard({"phone", "--parsable"}).find("020 7946 0099\tAda Byron"), std::string::npos);
}

// tlrcard runs its sync as a program of its own: one that cannot be
// found is told, and nothing is synced.
TEST_F(SyncWithKhard, ATlrcardWithoutItsSyncProgramSaysSoAndChangesNothing) {
  const std::string image = tellora::testing::FileImage({tellora::testing::Named("Byron", "Ada")});
  WriteFile(folder_.File(), image);
  tellora::testing::TemporaryFolder alone;
  const std::filesystem::path tlrcard = tellora::testing::CopyForEveryUser(TELLORA_TLRCARD, alone);
  const std::string errors = [&] {
    ProgramProcess process({tlrcard.string(), "--file", folder_.File().string(), "sync", "--vdir",
                            (folder_ / "cards").string()},
                           ProgramStart{folder_.Path()});
    EXPECT_EQ(process.Wait(), 1);
    return process.Errors();
  }();
  EXPECT_NE(errors.find("tlrcard-sync: the sync's program cannot be started"), std::string::npos)
      << errors;
  EXPECT_EQ(ReadFile(folder_.File()), image);
  EXPECT_TRUE(std::filesystem::is_empty(folder_ / "cards"));
}

}  // namespace
}  // namespace tellora::sync::testing
