// A real save of a full directory, killed with SIGKILL at random moments:
// TLRCARD.DAT must be byte for byte the old file or the new one after each
// kill, and what a killed save leaves beside it must be harmless.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <thread>
#include <vector>

#include "tests/reliability/reliability_support.h"

namespace tellora::reliability {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Trials per run; TELLORA_CRASH_TRIALS asks for a longer run.
int TrialCount(int standard) {
  const char* asked = std::getenv("TELLORA_CRASH_TRIALS");
  return asked != nullptr && std::atoi(asked) > 0 ? std::atoi(asked) : standard;
}

struct Tally {
  int trials = 0;
  int torn = 0;
  int oldFound = 0;
  int newFound = 0;
  int newFileLeft = 0;  // the kill landed between the create and the rename
  int leftoversCleared = 0;
  int finishedBeforeKill = 0;
};

// Runs `save` in a child that is killed after a random delay within
// `window`, counting from the moment the child is about to save.
class CrashHarness {
 public:
  CrashHarness(fs::path path, std::string oldBytes, std::string newBytes)
      : path_(std::move(path)), old_(std::move(oldBytes)), new_(std::move(newBytes)) {}

  // Duration() is how long the child takes from ready to its end when
  // nothing kills it: the median of a few runs, the same work as a trial.
  Clock::duration Duration(const std::function<void()>& save) {
    std::vector<Clock::duration> times;
    for (int i = 0; i < 5; ++i) {
      WriteFile(path_, old_);
      pid_t child = StartChild(save);
      Clock::time_point ready = Clock::now();
      int status = 0;
      ::waitpid(child, &status, 0);
      times.push_back(Clock::now() - ready);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
  }

  // RunKilled() runs `save` in a child killed after a random delay within
  // `window`; true when it finished before.
  static bool RunKilled(const std::function<void()>& save, Clock::duration window,
                        std::mt19937& random) {
    pid_t child = StartChild(save);
    std::uniform_int_distribution<Clock::rep> delay(0, window.count());
    std::this_thread::sleep_for(Clock::duration(delay(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status);
  }

  // Trial() restores the old file, kills one save and sorts what it left.
  void Trial(const std::function<void()>& save, Clock::duration window, std::mt19937& random,
             Tally& tally) {
    WriteFile(path_, old_);
    ++tally.trials;
    if (RunKilled(save, window, random)) ++tally.finishedBeforeKill;

    const std::string found = ReadFile(path_);
    if (found == old_) {
      ++tally.oldFound;
    } else if (found == new_) {
      ++tally.newFound;
    } else {
      ++tally.torn;
    }
    if (NewFileLeftBeside(path_)) {
      ++tally.newFileLeft;
      ClearLeftover(tally);
    }
  }

 private:
  // StartChild() forks a child that runs `save` and returns once the child
  // is about to start it.
  static pid_t StartChild(const std::function<void()>& save) {
    int ready[2];
    if (::pipe(ready) != 0) std::abort();
    pid_t child = ::fork();
    if (child == 0) {
      ::close(ready[0]);
      char go = 1;
      if (::write(ready[1], &go, 1) != 1) ::_exit(3);
      save();
      ::_exit(0);
    }
    ::close(ready[1]);
    char go = 0;
    if (child < 0 || ::read(ready[0], &go, 1) != 1) std::abort();
    ::close(ready[0]);
    return child;
  }

  // The next run loads the file whole, and its save of one change (a save
  // that would change nothing writes nothing) takes the leftover away.
  void ClearLeftover(Tally& tally) {
    DirectoryFile file(path_, LoadRules::TextMode);
    LoadResult loaded = file.Load();
    EXPECT_EQ(loaded.State, FileState::Read);
    Directory changed = loaded.Directory;
    changed.Persons().pop_back();
    SaveResult result = file.Save(changed);
    EXPECT_TRUE(result.Ok()) << result.Message();
    if (result.Ok() && !NewFileLeftBeside(path_) && ReadFile(path_) == DirectoryBytes(changed))
      ++tally.leftoversCleared;
  }

  fs::path path_;
  std::string old_;
  std::string new_;
};

void Report(const char* writer, const Tally& tally, Clock::duration saveTime) {
  std::printf(
      "[ crash    ] %s: %d trials, save takes %.2f ms: %d torn, %d old, %d new, "
      "%d kills between create and rename, %d leftovers cleared, %d saves finished first\n",
      writer, tally.trials, std::chrono::duration<double, std::milli>(saveTime).count(), tally.torn,
      tally.oldFound, tally.newFound, tally.newFileLeft, tally.leftoversCleared,
      tally.finishedBeforeKill);
}

class CrashConsistency : public ::testing::Test {
 protected:
  CrashConsistency()
      : path_(folder_.File()),
        oldBytes_(DirectoryBytes(FullDirectory(DirectoryCapacity, 1))),
        next_(FullDirectory(DirectoryCapacity, 2)),
        newBytes_(DirectoryBytes(next_)) {}

  TemporaryFolder folder_;
  fs::path path_;
  std::string oldBytes_;
  Directory next_;
  std::string newBytes_;
};

TEST_F(CrashConsistency, KilledSavesLeaveTheOldFileOrTheNewOneWhole) {
  ASSERT_EQ(oldBytes_.size(), newBytes_.size());
  auto save = [&] {
    DirectoryFile file(path_, LoadRules::TextMode);
    (void)file.Load();
    (void)file.Save(next_);
  };
  CrashHarness harness(path_, oldBytes_, newBytes_);
  const Clock::duration saveTime = harness.Duration(save);
  // A quarter past the measured time, so that some kills come after the
  // rename and most land inside the save.
  const Clock::duration window = saveTime + saveTime / 4;
  std::mt19937 random(20261222);
  Tally tally;
  const int trials = TrialCount(300);
  for (int i = 0; i < trials; ++i) {
    harness.Trial(save, window, random, tally);
    if (::testing::Test::HasFatalFailure()) return;
  }
  Report("safe save", tally, saveTime);
  EXPECT_EQ(tally.torn, 0);
  // Kills landed on both sides of the rename, and inside the writing.
  EXPECT_GT(tally.newFound, 0);
  EXPECT_GT(tally.oldFound, 0);
  EXPECT_GT(tally.newFileLeft, trials / 10);
  EXPECT_EQ(tally.leftoversCleared, tally.newFileLeft);
}

// The new files that rescues of the file left in its folder, under
// "<rescue name>.saving.<process>-<n>"; the rescue files themselves are
// taken away once counted, each checked whole.
int RescueLeftovers(const fs::path& file, const std::string& rescued, int& whole) {
  int left = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(file.parent_path())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("TLRCARD-unsaved-", 0) != 0) continue;
    if (name.find(".saving.") != std::string::npos) {
      ++left;
    } else {
      whole += ReadFile(entry.path()) == rescued;
      fs::remove(entry.path());
    }
  }
  return left;
}

// Rescues killed at random moments, many of them between the making of
// their new file and its rename: every rescue file is whole, and the next
// rescue takes away what the killed ones left, as the next save does.
TEST_F(CrashConsistency, KilledRescuesLeaveNothingThatTheNextRescueKeeps) {
  WriteFile(path_, oldBytes_);
  auto rescue = [&] {
    DirectoryFile file(path_, LoadRules::TextMode);
    (void)file.Load();
    (void)file.Rescue(next_);
  };
  CrashHarness harness(path_, oldBytes_, newBytes_);
  const Clock::duration rescueTime = harness.Duration(rescue);
  std::mt19937 random(20261224);
  int whole = 0;
  int finished = 0;
  int leftovers = 0;
  const int trials = TrialCount(100);
  for (int i = 0; i < trials; ++i) {
    finished += CrashHarness::RunKilled(rescue, rescueTime + rescueTime / 4, random);
    // Each rescue first takes away what the one before it left.
    leftovers += RescueLeftovers(path_, newBytes_, whole) > 0;
  }
  std::printf("[ crash    ] rescue: %d trials, %d finished, %d whole rescue files, %d left one\n",
              trials, finished, whole, leftovers);
  EXPECT_GT(leftovers, trials / 10) << "kills landed inside the writing";
  EXPECT_GE(whole, finished);
  rescue();
  EXPECT_EQ(RescueLeftovers(path_, newBytes_, whole), 0);
  EXPECT_EQ(ReadFile(path_), oldBytes_);
}

// The harness must be able to see a torn file: the same kills on a writer
// that cuts the file and writes it in place tear it.
TEST_F(CrashConsistency, HarnessCatchesAWriterThatWritesInPlace) {
  const std::string& bytes = newBytes_;
  const fs::path& path = path_;
  auto writeInPlace = [&] {
    int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
    for (std::size_t done = 0; fd >= 0 && done < bytes.size(); done += 4096)
      if (::write(fd, bytes.data() + done, std::min<std::size_t>(4096, bytes.size() - done)) < 0)
        break;
    ::fsync(fd);
    ::close(fd);
  };
  CrashHarness harness(path_, oldBytes_, newBytes_);
  const Clock::duration saveTime = harness.Duration(writeInPlace);
  std::mt19937 random(7);
  Tally tally;
  for (int i = 0; i < 40; ++i) {
    harness.Trial(writeInPlace, saveTime + saveTime / 4, random, tally);
    if (::testing::Test::HasFatalFailure()) return;
  }
  Report("in-place writer", tally, saveTime);
  EXPECT_GT(tally.torn, 0);
}

}  // namespace
}  // namespace tellora::reliability
