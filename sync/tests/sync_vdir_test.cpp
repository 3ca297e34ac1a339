// tlrcard sync --vdir with a folder of cards that khard keeps: what khard
// adds and removes reaches the directory, and what the directory holds
// khard lists.

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>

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

  // Runs a program in the test's folder; its standard output, or its
  // messages.
  std::string Run(const std::vector<std::string>& command, int expected = 0, bool messages = false,
                  bool traced = false) {
    ProgramStart start{folder_.Path()};
    start.Environment = {{"XDG_STATE_HOME", (folder_ / "state").string()},
                         {"HOME", folder_.Path().string()}};
    // The sanitizer build's leak check cannot work under strace.
    if (traced) start.Environment["ASAN_OPTIONS"] = "detect_leaks=0";
    ProgramProcess process(command, start);
    EXPECT_EQ(process.Wait(std::chrono::seconds(60)), expected)
        << command[0] << " " << command[1] << ": " << process.Errors();
    return messages ? process.Errors() : process.Output();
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

// A card of another program's with a UID that is no file name (a hidden
// file's leading dot, a "/", letters beyond ASCII, more than a name may
// hold), removed there while its person changed here: the sync makes it
// again under a name the folder takes, and the next sync finds it there.
TEST_F(SyncWithKhard, ACardWhoseUidIsNoFileNameIsMadeUnderOneTheFolderTakes) {
  const std::vector<std::string> uids = {".hidden-uid", "a/b:c",
                                         "\xC3\xBC"
                                         "ber-uid",
                                         std::string(300, 'x')};
  for (std::size_t i = 0; i < uids.size(); ++i) {
    SCOPED_TRACE(uids[i].substr(0, 20));
    const std::filesystem::path file = folder_ / ("case" + std::to_string(i) + ".DAT");
    const std::filesystem::path cards = folder_ / ("cards" + std::to_string(i));
    std::filesystem::create_directory(cards);
    WriteFile(cards / "friend.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + uids[i] +
                                        "\r\nN:Lovelace;Ada;;;\r\nFN:Ada Lovelace\r\n"
                                        "TEL:020 7946 0018\r\nEND:VCARD\r\n");
    const std::vector<std::string> sync = {TELLORA_TLRCARD, "--file", file.string(),
                                           "sync",          "--vdir", cards.string()};
    Run(sync);
    std::vector<Person> here = ParseDirectory(ReadFile(file), LoadRules::TextMode).Persons();
    ASSERT_EQ(here.size(), 1u);
    std::filesystem::remove(cards / "friend.vcf");
    here[0].Phone = "020 7946 0099";
    WriteFile(file, tellora::testing::FileImage(here));
    Run(sync);
    std::vector<std::filesystem::path> made;
    for (const auto& entry : std::filesystem::directory_iterator(cards)) made.push_back(entry);
    ASSERT_EQ(made.size(), 1u);
    const std::string name = made[0].filename().string();
    EXPECT_FALSE(name.starts_with('.')) << name;
    EXPECT_LE(name.size(), 255u);
    EXPECT_NE(ReadFile(made[0]).find("UID:" + uids[i].substr(0, 40)), std::string::npos);
    EXPECT_NE(Run(sync, 0, true).find("there 0 added, 0 changed, 0 removed"), std::string::npos);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(cards),
                            std::filesystem::directory_iterator()),
              1);
  }
}

// Whether, in a log of strace, every name of a card that a call made,
// replaced or removed was flushed to disk (fsync of its folder, read as
// ".") before the sync's state, which counts on it, took its place.
::testing::AssertionResult CardNamesFlushedBeforeTheState(const std::string& log) {
  const std::regex cardNamed(R"((linkat|renameat2?|unlinkat)\(.*"[^".][^"]*\.vcf"(, 0)?\) += 0$)");
  const std::regex opened(R"(openat\((\d+, "\.", [^)]*O_DIRECTORY)?.*\) += (\d+)$)");
  const std::regex flushed(R"(fsync\((\d+)\) += 0$)");
  const std::regex stateKept(R"(\brename(at2?)?\(.*\.state"(, 0)?\) += 0$)");
  bool pending = false;
  int changes = 0;
  std::set<std::string> folders;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (std::regex_search(line, match, cardNamed)) {
      pending = true;
      ++changes;
    } else if (std::regex_search(line, match, opened)) {
      // A descriptor number is taken again once closed: only the last
      // opening of a number tells what it is.
      if (match[1].matched)
        folders.insert(match[2]);
      else
        folders.erase(match[2]);
    } else if (std::regex_search(line, match, flushed) && folders.count(match[1])) {
      pending = false;
    } else if (std::regex_search(line, stateKept) && pending) {
      return ::testing::AssertionFailure() << "the state was saved before the folder was flushed";
    }
  }
  if (changes == 0) return ::testing::AssertionFailure() << "no card was written:\n" << log;
  if (pending) return ::testing::AssertionFailure() << "the last card's name was never flushed";
  return ::testing::AssertionSuccess();
}

// A card made, changed or removed in the folder is on disk before the
// sync's state says it is there (or gone): after a crash the state would
// otherwise link a person to a card that never reached the disk, and the
// next sync would take the missing card for one removed there.
TEST_F(SyncWithKhard, EveryCardWrittenIsOnDiskBeforeTheStateCountsOnIt) {
  Person ada = tellora::testing::Named("Byron", "Ada");
  const auto syncTraced = [&](const char* step) {
    SCOPED_TRACE(step);
    const std::filesystem::path log = folder_ / (std::string(step) + ".strace");
    Run({"/usr/bin/strace", "-f", "-qq", "-o", log.string(), "-e",
         "trace=openat,fsync,linkat,rename,renameat,renameat2,unlinkat", TELLORA_TLRCARD, "--file",
         folder_.File().string(), "sync", "--vdir", (folder_ / "cards").string()},
        0, false, true);
    EXPECT_TRUE(CardNamesFlushedBeforeTheState(ReadFile(log)));
  };
  WriteFile(folder_.File(), tellora::testing::FileImage({ada}));
  syncTraced("made");
  ada.Phone = "020 7946 0018";
  WriteFile(folder_.File(), tellora::testing::FileImage({ada}));
  syncTraced("changed");
  WriteFile(folder_.File(),
            tellora::testing::FileImage({tellora::testing::Named("Turing", "Alan")}));
  syncTraced("removed");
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
