// Two saves of the same file at once (two programs ending together in one
// folder). One of them may fail and say so, but the file must end as one
// whole directory, never a mix of both, and never lose unseen the
// directory of a save that said it worked.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "tests/reliability/reliability_support.h"
#include "tests/support/faulty_file_system.h"

namespace tellora::reliability {
namespace {

namespace fs = std::filesystem;

// The real file system, with a hook run before a write.
class HookedFileSystem : public FaultyFileSystem {
 public:
  using FaultyFileSystem::FaultyFileSystem;
  std::function<void()> OnWrite;
  int Write(int fd, const char* data, std::size_t size, std::size_t& written) override {
    if (OnWrite) std::exchange(OnWrite, nullptr)();
    return FaultyFileSystem::Write(fd, data, size, written);
  }
};

// HoldsOpen() tells whether `process` has `file` open.
bool HoldsOpen(pid_t process, const fs::path& file) {
  std::error_code error;
  for (const fs::directory_entry& entry :
       fs::directory_iterator("/proc/" + std::to_string(process) + "/fd", error))
    if (fs::read_symlink(entry.path(), error) == file) return true;
  return false;
}

// OpensWithin() waits until `process` holds `file` open; false when it
// does not in the time given.
bool OpensWithin(pid_t process, const fs::path& file, std::chrono::milliseconds longest) {
  const auto end = std::chrono::steady_clock::now() + longest;
  while (!HoldsOpen(process, file)) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// The worst interleaving that the lock leaves: the second save starts
// while the first is writing its new file, and the first then fails (a
// disk that fills up). The second waits for it, finds the file as it read
// it and saves. The failing program saves in a process of its own: a
// program's saves run one at a time, and a save takes any new file of its
// own process for a leftover.
TEST(ConcurrentSaves, EndInOneWholeDirectory) {
  TemporaryFolder folder;
  const fs::path path = folder.File();
  WriteFile(path, DirectoryBytes(SmallDirectory(3, "Old")));
  const Directory failing = FullDirectory(60, 2);
  const Directory saving = FullDirectory(50, 1);

  int writing[2];
  ASSERT_EQ(::pipe(writing), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    HookedFileSystem fileSystem(SaveStep::Write, ENOSPC, Persistence::FromThenOn);
    fileSystem.MaxWriteBytes = 1000;
    fileSystem.WritesBeforeFault = 3;
    // At its second write the other save is let go, and this one fails
    // only once that save has reached the file: it holds it open, waiting
    // for the lock that this save holds.
    fileSystem.OnWrite = [&] {
      fileSystem.OnWrite = [&] {
        char go = 1;
        if (::write(writing[1], &go, 1) != 1) ::_exit(100);
        if (!OpensWithin(::getppid(), path, std::chrono::seconds(10))) ::_exit(101);
      };
    };
    DirectoryFile file(path, LoadRules::TextMode, fileSystem);
    (void)file.Load();
    ::_exit(static_cast<int>(file.Save(failing).Error));
  }
  DirectoryFile file(path, LoadRules::TextMode);
  (void)file.Load();
  char go = 0;
  ASSERT_EQ(::read(writing[0], &go, 1), 1);
  const SaveResult result = file.Save(saving);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::close(writing[0]);
  ::close(writing[1]);

  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(SaveError::Write))
      << "the first save fails on the full disk";
  EXPECT_TRUE(result.Ok()) << result.Message();
  EXPECT_EQ(ReadFile(path), DirectoryBytes(saving));
  EXPECT_FALSE(NewFileLeftBeside(path));
}

// Two programs that read the file, the second saving while the first is
// writing its new file: whichever renames first, the other finds the file
// changed and says so, and the file holds the directory of the one that
// says it saved. Also where there was no file to read.
TEST(ConcurrentSaves, TheSecondToReachTheFileFindsItChanged) {
  for (bool missing : {false, true}) {
    SCOPED_TRACE(missing ? "no file at the start" : "a file at the start");
    TemporaryFolder folder;
    const fs::path path = folder.File();
    if (!missing) WriteFile(path, DirectoryBytes(SmallDirectory(3, "Old")));
    const Directory first = SmallDirectory(4, "First");
    const Directory second = SmallDirectory(5, "Second");
    HookedFileSystem fileSystem;
    DirectoryFile firstFile(path, LoadRules::TextMode, fileSystem);
    (void)firstFile.Load();
    int loaded[2];
    int go[2];
    ASSERT_EQ(::pipe(loaded), 0);
    ASSERT_EQ(::pipe(go), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      DirectoryFile secondFile(path, LoadRules::TextMode);
      (void)secondFile.Load();
      char token = 1;
      if (::write(loaded[1], &token, 1) != 1 || ::read(go[0], &token, 1) != 1) ::_exit(100);
      ::_exit(static_cast<int>(secondFile.Save(second).Error));
    }
    char token = 0;
    ASSERT_EQ(::read(loaded[0], &token, 1), 1);
    // The second save runs while the first writes, until it ends (where
    // there was no file to lock) or waits for the first one's lock; then
    // the first goes on to its rename.
    int status = 0;
    bool ended = false;
    fileSystem.OnWrite = [&] {
      if (::write(go[1], &token, 1) != 1) std::abort();
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!(ended = ::waitpid(child, &status, WNOHANG) == child) && !HoldsOpen(child, path) &&
             std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    const SaveResult firstResult = firstFile.Save(first);
    if (!ended) ::waitpid(child, &status, 0);
    for (int fd : {loaded[0], loaded[1], go[0], go[1]}) ::close(fd);
    ASSERT_TRUE(WIFEXITED(status));
    const auto secondError = static_cast<SaveError>(WEXITSTATUS(status));

    ASSERT_NE(firstResult.Ok(), secondError == SaveError::None)
        << "one save works: " << firstResult.Message() << "; the second's error "
        << WEXITSTATUS(status);
    EXPECT_EQ(firstResult.Ok() ? secondError : firstResult.Error, SaveError::Changed);
    EXPECT_EQ(ReadFile(path), DirectoryBytes(firstResult.Ok() ? first : second));
    EXPECT_FALSE(NewFileLeftBeside(path));
  }
}

// Two processes saving the same file over and over while a third reads
// it: every read finds one whole directory, no new file is left behind,
// and a save fails only where the other program's save came between its
// load and its own save: that file it does not replace.
TEST(ConcurrentSaves, OfTwoProgramsBothWorkAndNeverTearTheFile) {
  TemporaryFolder folder;
  const fs::path path = folder.File();
  const std::string firstBytes = DirectoryBytes(FullDirectory(2000, 1));
  const std::string secondBytes = DirectoryBytes(FullDirectory(2000, 2));
  WriteFile(path, firstBytes);
  pid_t savers[2];
  for (int s = 0; s < 2; ++s) {
    savers[s] = ::fork();
    ASSERT_GE(savers[s], 0);
    if (savers[s] == 0) {
      const Directory mine = ParseDirectory(s == 0 ? firstBytes : secondBytes, LoadRules::TextMode);
      int failed = 0;
      int saved = 0;
      for (int i = 0; i < 100; ++i) {
        DirectoryFile file(path, LoadRules::TextMode);
        (void)file.Load();
        const SaveResult result = file.Save(mine);
        if (result.Ok()) ++saved;
        if (!result.Ok() && result.Error != SaveError::Changed) ++failed;
      }
      ::_exit(failed == 0 && saved > 0 ? 0 : 1);
    }
  }
  int reads = 0;
  int torn = 0;
  for (int running = 2; running > 0;) {
    const std::string found = ReadFile(path);
    ++reads;
    if (found != firstBytes && found != secondBytes) ++torn;
    int status = 0;
    while (running > 0 && ::waitpid(-1, &status, WNOHANG) > 0) {
      --running;
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
          << "a save failed other than on the file the other program had changed";
    }
  }
  EXPECT_EQ(torn, 0) << "of " << reads << " reads";
  const std::string last = ReadFile(path);
  EXPECT_TRUE(last == firstBytes || last == secondBytes);
  EXPECT_FALSE(NewFileLeftBeside(path));
}

}  // namespace
}  // namespace tellora::reliability
