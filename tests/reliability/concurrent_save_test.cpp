// Two saves of the same file at once (two programs ending together in one
// folder). Nothing locks the file, so one of them may fail and say so, but
// the file must end as one whole directory, never a mix of both.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>

#include "tests/reliability/reliability_support.h"
#include "tests/support/faulty_file_system.h"

namespace tellora::reliability {
namespace {

namespace fs = std::filesystem;

// The real file system, with a hook run in place of one call.
class HookedFileSystem : public FaultyFileSystem {
 public:
  using FaultyFileSystem::FaultyFileSystem;
  std::function<int(int, const std::string&, const std::string&)> OnRename;
  std::function<void()> OnWrite;
  int Rename(int folder, const std::string& from, const std::string& to) override {
    if (OnRename) return std::exchange(OnRename, nullptr)(folder, from, to);
    return FaultyFileSystem::Rename(folder, from, to);
  }
  int Write(int fd, const char* data, std::size_t size, std::size_t& written) override {
    if (OnWrite) std::exchange(OnWrite, nullptr)();
    return FaultyFileSystem::Write(fd, data, size, written);
  }
};

// The worst interleaving: the first save renames its new file just after
// the second one has started writing its own, and the second then fails
// (a disk that fills up). The second program saves in a process of its
// own: a program's saves run one at a time, and a save takes any new file
// of its own process for a leftover.
TEST(ConcurrentSaves, EndInOneWholeDirectory) {
  TemporaryFolder folder;
  const fs::path path = folder.File();
  const std::string oldBytes = DirectoryBytes(SmallDirectory(3, "Old"));
  WriteFile(path, oldBytes);
  const Directory first = FullDirectory(50, 1);
  const Directory second = FullDirectory(60, 2);

  HookedFileSystem firstFileSystem;
  HookedFileSystem secondFileSystem(SaveStep::Write, ENOSPC, Persistence::FromThenOn);
  secondFileSystem.MaxWriteBytes = 1000;
  secondFileSystem.WritesBeforeFault = 3;
  int renamed = -1;
  int secondExit = -1;
  firstFileSystem.OnRename = [&](int inFolder, const std::string& from, const std::string& to) {
    int writing[2];
    int renameDone[2];
    if (::pipe(writing) != 0 || ::pipe(renameDone) != 0) std::abort();
    const pid_t child = ::fork();
    if (child == 0) {
      // Held at its second write until the first save's rename is done.
      secondFileSystem.OnWrite = [&] {
        secondFileSystem.OnWrite = [&] {
          char go = 1;
          if (::write(writing[1], &go, 1) != 1 || ::read(renameDone[0], &go, 1) != 1) ::_exit(100);
        };
      };
      DirectoryFile secondFile(path, LoadRules::TextMode, secondFileSystem);
      (void)secondFile.Load();
      ::_exit(static_cast<int>(secondFile.Save(second).Error));
    }
    ::close(writing[1]);
    ::close(renameDone[0]);
    char go = 0;
    if (child > 0 && ::read(writing[0], &go, 1) == 1) {
      renamed = PosixFileSystem::Instance().Rename(inFolder, from, to);
      if (::write(renameDone[1], &go, 1) != 1) std::abort();
    }
    ::close(writing[0]);
    ::close(renameDone[1]);
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status))
      secondExit = WEXITSTATUS(status);
    return renamed == 0 ? 0 : EIO;
  };
  DirectoryFile firstFile(path, LoadRules::TextMode, firstFileSystem);
  (void)firstFile.Load();
  const SaveResult firstResult = firstFile.Save(first);

  ASSERT_EQ(renamed, 0) << "the first save's rename did not land inside the second's writing";
  EXPECT_EQ(secondExit, static_cast<int>(SaveError::Write))
      << "the second save fails on the full disk";
  const std::string found = ReadFile(path);
  EXPECT_TRUE(found == oldBytes || found == DirectoryBytes(first))
      << "the file holds " << found.size() << " bytes of neither the old nor the new directory";
  EXPECT_TRUE(firstResult.Ok()) << firstResult.Message();
  if (firstResult.Ok()) {
    EXPECT_TRUE(found == DirectoryBytes(first)) << "a save that says it worked is in the file";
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
