#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/directory_file.h"
#include "tests/support/test_files.h"

namespace tellora {
namespace {

namespace fs = std::filesystem;

Directory TwoPersons() {
  Directory directory(IndexBase::FromOne);
  Person smith;
  smith.Surname = "Smith";
  smith.Address = "1 High St\r\nTown";
  directory.Append(smith);
  Person jones;
  jones.Surname = "Jones";
  jones.Comments = std::string(255, 'c');
  directory.Append(jones);
  return directory;
}

const std::string OldBytes = std::string("\0\1Old\0Person\0\0\0\0\0", 18);

// The real file system, with one step made to fail or writes made short.
class FaultyFileSystem : public PosixFileSystem {
 public:
  enum class Step { None, Write, Sync, Rename };
  Step failing = Step::None;
  int error = ENOSPC;
  std::size_t largestWrite = SIZE_MAX;  // longest write that goes through at once
  std::size_t writeFailsAfter = 0;      // bytes written before a failing write fails

  int Write(int fd, const char* data, std::size_t size, std::size_t& written) override {
    if (failing == Step::Write && written_ + size > writeFailsAfter) {
      std::size_t part = writeFailsAfter - written_;
      if (part == 0) return error;
      size = part;
    }
    int result = PosixFileSystem::Write(fd, data, std::min(size, largestWrite), written);
    written_ += written;
    return result;
  }
  int Sync(int fd) override { return failing == Step::Sync ? error : PosixFileSystem::Sync(fd); }
  int Rename(const std::string& from, const std::string& to) override {
    return failing == Step::Rename ? error : PosixFileSystem::Rename(from, to);
  }

 private:
  std::size_t written_ = 0;
};

class DirectorySave : public ::testing::Test {
 protected:
  // Load() then Save() of TwoPersons(), as a program does it.
  SaveResult LoadAndSave(FileSystem& fileSystem = PosixFileSystem::Instance()) {
    DirectoryFile directoryFile(file, LoadRules::TextMode, fileSystem);
    directoryFile.Load();
    return directoryFile.Save(TwoPersons());
  }
  bool NoTemporaryLeft() const { return !testing::NewFileLeftBeside(file); }
  mode_t ModeOf(const fs::path& path) const {
    struct stat status {};
    ::stat(path.c_str(), &status);
    return status.st_mode & 07777;
  }

  testing::TemporaryFolder folder;
  fs::path file = folder / DirectoryFileName;
};

TEST_F(DirectorySave, NewFileGets0666LessTheUmask) {
  mode_t old = ::umask(027);
  SaveResult result = LoadAndSave();
  ::umask(old);
  ASSERT_TRUE(result.Ok()) << result.Message();
  EXPECT_EQ(testing::ReadFile(file), DirectoryBytes(TwoPersons()));
  EXPECT_EQ(ModeOf(file), 0640u);
  EXPECT_TRUE(NoTemporaryLeft());
}

TEST_F(DirectorySave, ReplacedFileKeepsItsPermissionBits) {
  testing::WriteFile(file, OldBytes);
  ::chmod(file.c_str(), 0604);
  ASSERT_TRUE(LoadAndSave().Ok());
  EXPECT_EQ(testing::ReadFile(file), DirectoryBytes(TwoPersons()));
  EXPECT_EQ(ModeOf(file), 0604u);
}

TEST_F(DirectorySave, OwnerWriteBitOffIsReadOnlyEvenForRoot) {
  testing::WriteFile(file, OldBytes);
  ::chmod(file.c_str(), 0444);
  SaveResult result = LoadAndSave();
  EXPECT_EQ(result.Error, SaveError::ReadOnly);
  EXPECT_EQ(testing::ReadFile(file), OldBytes);
}

TEST_F(DirectorySave, LinkKeepsPointingAtItsReplacedTarget) {
  testing::TemporaryFolder elsewhere;
  fs::path target = elsewhere / "cards.dat";
  testing::WriteFile(target, OldBytes);
  fs::create_symlink(target, file);
  ASSERT_TRUE(LoadAndSave().Ok());
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(file)));
  EXPECT_EQ(testing::ReadFile(target), DirectoryBytes(TwoPersons()));
}

TEST_F(DirectorySave, DanglingLinkCreatesItsTarget) {
  fs::path target = folder / "missing.dat";
  fs::create_symlink(target, file);
  ASSERT_TRUE(LoadAndSave().Ok());
  EXPECT_EQ(testing::ReadFile(target), DirectoryBytes(TwoPersons()));
}

TEST_F(DirectorySave, LeftoverOfAKilledSaveIsCleanedUp) {
  testing::WriteFile(file, OldBytes);
  testing::WriteFile(file.string() + ".saving", "half a save");
  ASSERT_TRUE(LoadAndSave().Ok());
  EXPECT_EQ(testing::ReadFile(file), DirectoryBytes(TwoPersons()));
  EXPECT_TRUE(NoTemporaryLeft());
}

TEST_F(DirectorySave, ShortWritesAreFinished) {
  FaultyFileSystem fileSystem;
  fileSystem.largestWrite = 7;
  ASSERT_TRUE(LoadAndSave(fileSystem).Ok());
  EXPECT_EQ(testing::ReadFile(file), DirectoryBytes(TwoPersons()));
}

struct FailureCase {
  const char* name;
  FaultyFileSystem::Step step;
  std::size_t writeFailsAfter;
  SaveError expected;
};

void PrintTo(const FailureCase& testCase, std::ostream* out) { *out << testCase.name; }

class DirectorySaveFailure : public DirectorySave,
                             public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DirectorySaveFailure, LeavesTheOldFileWholeAndTellsTheCaller) {
  testing::WriteFile(file, OldBytes);
  FaultyFileSystem fileSystem;
  fileSystem.failing = GetParam().step;
  fileSystem.writeFailsAfter = GetParam().writeFailsAfter;
  SaveResult result = LoadAndSave(fileSystem);
  EXPECT_EQ(result.Error, GetParam().expected);
  EXPECT_EQ(result.SystemError, ENOSPC);
  EXPECT_EQ(testing::ReadFile(file), OldBytes);
  EXPECT_TRUE(NoTemporaryLeft());
  EXPECT_NE(result.Message().find("No space left on device"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, DirectorySaveFailure,
    ::testing::Values(FailureCase{"FirstWrite", FaultyFileSystem::Step::Write, 0, SaveError::Write},
                      FailureCase{"WritePartWay", FaultyFileSystem::Step::Write, 100,
                                  SaveError::Write},
                      FailureCase{"Sync", FaultyFileSystem::Step::Sync, 0, SaveError::Sync},
                      FailureCase{"Rename", FaultyFileSystem::Step::Rename, 0, SaveError::Rename}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The cases below need a user whom the system does not let write anything.
class DirectorySaveAsUser : public DirectorySave {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to take on another user";
    ::chmod(folder.Path().c_str(), 0777);
  }
};

TEST_F(DirectorySaveAsUser, FileTheUserMayNotWriteIsShownButNotReplaced) {
  testing::WriteFile(file, OldBytes);
  ::chmod(file.c_str(), 0644);  // root's file: readable, not writable
  EXPECT_TRUE(testing::RunAsNobody([&] {
    DirectoryFile directoryFile(file, LoadRules::TextMode);
    bool shown = directoryFile.Load().Count() == 1;
    return shown && directoryFile.Save(TwoPersons()).Error == SaveError::ReadOnly;
  }));
  EXPECT_EQ(testing::ReadFile(file), OldBytes);
}

TEST_F(DirectorySaveAsUser, FileThatCouldNotBeReadIsNeverOverwritten) {
  testing::WriteFile(file, OldBytes);
  ::chmod(file.c_str(), 0602);  // others may write it, but not read it
  EXPECT_TRUE(testing::RunAsNobody([&] {
    DirectoryFile directoryFile(file, LoadRules::Windows);
    bool defaultShown = directoryFile.Load().Persons() == std::vector<Person>{DefaultPerson()};
    return defaultShown && directoryFile.State() == FileState::Unreadable &&
           directoryFile.Save(TwoPersons()).Error == SaveError::NotReadAtStart;
  }));
  EXPECT_EQ(testing::ReadFile(file), OldBytes);
}

TEST_F(DirectorySaveAsUser, FolderTheUserMayNotWriteKeepsTheOldFile) {
  testing::WriteFile(file, OldBytes);
  ::chmod(file.c_str(), 0666);
  ::chmod(folder.Path().c_str(), 0755);
  EXPECT_TRUE(testing::RunAsNobody([&] {
    DirectoryFile directoryFile(file, LoadRules::TextMode);
    directoryFile.Load();
    return directoryFile.Save(TwoPersons()).Error == SaveError::Create;
  }));
  EXPECT_EQ(testing::ReadFile(file), OldBytes);
}

}  // namespace
}  // namespace tellora
