/*
 * Checks that a save puts the whole new directory in place or leaves the old file as it was, and
 * tells the caller which. A DirectoryFile is loaded before it saves, because Save() compares the
 * file with what that load found. The tests change the file between the two calls to play another
 * program, pass a FaultyFileSystem to make a step fail or to see which calls were made, and then
 * look at bytes, mode and leftovers on the disk. The last ones give up root, whom permission bits
 * do not stop.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>

#include "core/directory_file.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/test_files.h"
#include "tests/support/test_persons.h"

namespace tellora {
namespace {

namespace fs = std::filesystem;

// 294 bytes in the file: 2 for the count, 12 closing zeros and texts of 5, 15, 5 and 255
// characters. The tests that limit the size of a write need it to take more than one.
Directory TwoPersons() {
  Directory directory;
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

using testing::FaultyFileSystem;
using testing::Persistence;
using testing::SaveStep;

class DirectorySave : public ::testing::Test {
 protected:
  // Load() then Save() of TwoPersons(), as a program does it.
  SaveResult LoadAndSave(FileSystem& fileSystem = PosixFileSystem::Instance()) {
    DirectoryFile directoryFile(file, LoadRules::TextMode, fileSystem);
    (void)directoryFile.Load();
    return directoryFile.Save(TwoPersons());
  }
  bool NoTemporaryLeft() const { return !testing::NewFileLeftBeside(file); }
  // Permission bits with set-user, set-group and sticky, without the file type. A failed stat()
  // leaves the zeroed status, so the mode reads as 0.
  mode_t ModeOf(const fs::path& path) const {
    struct stat status {};
    ::stat(path.c_str(), &status);
    return status.st_mode & 07777;
  }

  testing::TemporaryFolder folder;
  fs::path file = folder / DirectoryFileName;
};

// Personal data: a first file is the user's alone, whatever the umask
// would let others have or take from the user.
TEST_F(DirectorySave, NewFileIsReadableByTheUserAloneWhateverTheUmask) {
  // 0277 takes the owner's write bit as well: a file created with 0600 would come out as 0400, so
  // the mode cannot rest on the creating call alone.
  for (mode_t mask : {0000, 0022, 0027, 0277}) {
    SCOPED_TRACE(mask);
    // The umask belongs to the whole process and is put back before the ASSERT, which may leave
    // the test.
    const mode_t old = ::umask(mask);
    SaveResult result = LoadAndSave();
    ::umask(old);
    ASSERT_TRUE(result.Ok()) << result.Message();
    EXPECT_EQ(testing::ReadFile(file), DirectoryBytes(TwoPersons()));
    EXPECT_EQ(ModeOf(file), 0600u);
    EXPECT_TRUE(NoTemporaryLeft());
    fs::remove(file);
  }
}

// The mode bits of a file that is replaced stay, the set-user, set-group
// and sticky bits among them; so does a mode that lets others write.
TEST_F(DirectorySave, ReplacedFileKeepsItsModeBits) {
  // The owner's write bit is set in each of these, as without it the save is refused. A failure
  // prints the mode in decimal: 0604 shows as 388.
  for (mode_t mode : {0604, 0666, 04600, 02640, 01644, 07644}) {
    SCOPED_TRACE(mode);
    testing::WriteFile(file, OldBytes);
    // Set after the write, which can clear the set-user and set-group bits.
    ASSERT_EQ(::chmod(file.c_str(), mode), 0);
    ASSERT_TRUE(LoadAndSave().Ok());
    EXPECT_EQ(testing::ReadFile(file), DirectoryBytes(TwoPersons()));
    EXPECT_EQ(ModeOf(file), mode);
  }
}

TEST_F(DirectorySave, OwnerWriteBitOffIsReadOnlyEvenForRoot) {
  testing::WriteFile(file, OldBytes);
  ::chmod(file.c_str(), 0444);
  // The system would let root write here, so the refusal has to come from the save's own look at
  // the mode.
  SaveResult result = LoadAndSave();
  EXPECT_EQ(result.Error, SaveError::ReadOnly);
  EXPECT_EQ(testing::ReadFile(file), OldBytes);
}

TEST_F(DirectorySave, LinkKeepsPointingAtItsReplacedTarget) {
  testing::TemporaryFolder elsewhere;
  fs::path target = elsewhere / "cards.dat";
  testing::WriteFile(target, OldBytes);
  // A rename onto the link's own name would put a plain file where the link is; the save has to
  // follow the link and replace the target, here in another folder.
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
  // The 294 bytes then need 42 writes; a writer that ignored how much each one took would lose the
  // rest.
  fileSystem.MaxWriteBytes = 7;
  ASSERT_TRUE(LoadAndSave(fileSystem).Ok());
  EXPECT_EQ(testing::ReadFile(file), DirectoryBytes(TwoPersons()));
}

struct FailureCase {
  const char* name;
  SaveStep step;
  int writesBeforeFault;  // of 50 bytes each
  SaveError expected;
};

void PrintTo(const FailureCase& testCase, std::ostream* out) { *out << testCase.name; }

class DirectorySaveFailure : public DirectorySave,
                             public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DirectorySaveFailure, LeavesTheOldFileWholeAndTellsTheCaller) {
  testing::WriteFile(file, OldBytes);
  FaultyFileSystem fileSystem(GetParam().step, ENOSPC, Persistence::Once);
  fileSystem.MaxWriteBytes = 50;
  fileSystem.WritesBeforeFault = GetParam().writesBeforeFault;
  SaveResult result = LoadAndSave(fileSystem);
  EXPECT_EQ(result.Error, GetParam().expected);
  EXPECT_EQ(result.SystemError, ENOSPC);
  EXPECT_EQ(testing::ReadFile(file), OldBytes);
  EXPECT_TRUE(NoTemporaryLeft());
  EXPECT_NE(result.Message().find("No space left on device"), std::string::npos);
}

// WritePartWay fails with 100 of the 294 bytes written. At the sync and the rename the new file
// has its bytes, yet the old one must still stand and the new one be gone.
INSTANTIATE_TEST_SUITE_P(
    Steps, DirectorySaveFailure,
    ::testing::Values(FailureCase{"FirstWrite", SaveStep::Write, 0, SaveError::Write},
                      FailureCase{"WritePartWay", SaveStep::Write, 2, SaveError::Write},
                      FailureCase{"Sync", SaveStep::Sync, 0, SaveError::Sync},
                      FailureCase{"Rename", SaveStep::Rename, 0, SaveError::Rename}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// What another program may do to the file between this one's load and
// its save: the save then replaces nothing, unless told to Replace.
struct ChangeCase {
  const char* name;
  bool existsAtLoad;
  std::function<void(const fs::path&)> change;
};

void PrintTo(const ChangeCase& testCase, std::ostream* out) { *out << testCase.name; }

const std::string OtherBytes = std::string("\0\1Other\0Program\0\0\0\0\0", 20);

const ChangeCase ChangeCases[] = {
    {"SavedOverByRename", true,
     [](const fs::path& file) {
       // The same bytes as at the load: what differs is that the name now leads to another file.
       testing::WriteFile(file.string() + ".other", OldBytes);
       fs::rename(file.string() + ".other", file);
     }},
    {"WrittenInPlaceLonger", true,
     [](const fs::path& file) { testing::WriteFile(file, OtherBytes); }},
    {"WrittenInPlaceSameSizeLater", true,
     [](const fs::path& file) {
       struct stat status {};
       ::stat(file.c_str(), &status);
       testing::WriteFile(file, std::string(OldBytes.size(), 'x'));
       // One second on, set by hand, because two writes in quick succession may get the same time.
       const timespec later[2] = {status.st_atim,
                                  {status.st_mtim.tv_sec + 1, status.st_mtim.tv_nsec}};
       ::utimensat(AT_FDCWD, file.c_str(), later, 0);
     }},
    // A program that writes in place and puts the time back.
    {"WrittenInPlaceSameSizeAndTime", true,
     [](const fs::path& file) {
       struct stat status {};
       ::stat(file.c_str(), &status);
       testing::WriteFile(file, std::string(OldBytes.size(), 'x'));
       // Size and modification time are those of the load again. The contents still differ, and so
       // may the status change time, which utimensat() cannot put back.
       const timespec same[2] = {status.st_atim, status.st_mtim};
       ::utimensat(AT_FDCWD, file.c_str(), same, 0);
     }},
    {"Removed", true, [](const fs::path& file) { fs::remove(file); }},
    {"CreatedWhereItWasMissing", false,
     [](const fs::path& file) { testing::WriteFile(file, OtherBytes); }},
};

class DirectorySaveAfterAChange : public DirectorySave,
                                  public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(DirectorySaveAfterAChange, ReplacesNothingUnlessToldToReplace) {
  if (GetParam().existsAtLoad) testing::WriteFile(file, OldBytes);
  DirectoryFile directoryFile(file, LoadRules::TextMode);
  (void)directoryFile.Load();
  GetParam().change(file);
  const std::string changed = testing::ReadFile(file);
  const bool existed = fs::exists(file);

  SaveResult result = directoryFile.Save(TwoPersons());
  EXPECT_EQ(result.Error, SaveError::Changed);
  EXPECT_NE(result.Message().find("changed by another program since it was read"),
            std::string::npos);
  EXPECT_EQ(testing::ReadFile(file), changed);
  EXPECT_EQ(fs::exists(file), existed);
  EXPECT_TRUE(NoTemporaryLeft());

  result = directoryFile.Save(TwoPersons(), WhenChanged::Replace);
  ASSERT_TRUE(result.Ok()) << result.Message();
  EXPECT_EQ(testing::ReadFile(file), DirectoryBytes(TwoPersons()));
  // A save makes the file it wrote the one to compare with; otherwise this plain Save() would be
  // refused as changed.
  EXPECT_TRUE(directoryFile.Save(TwoPersons()).Ok()) << "its own file it replaces again";
}

INSTANTIATE_TEST_SUITE_P(ByAnotherProgram, DirectorySaveAfterAChange,
                         ::testing::ValuesIn(ChangeCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A save that would write the bytes the file holds writes nothing: the
// file keeps its inode and its time, and no new file is even made. One
// that changes the bytes, if only by the order, writes them.
TEST_F(DirectorySave, WritesNothingWhenTheFileHoldsTheBytesAlready) {
  testing::WriteFile(file, DirectoryBytes(TwoPersons()));
  struct stat before {};
  ::stat(file.c_str(), &before);
  // No fault is set: it serves as a recorder, and an empty list of calls shows that no new file
  // was begun.
  FaultyFileSystem fileSystem;
  ASSERT_TRUE(LoadAndSave(fileSystem).Ok());
  EXPECT_EQ(fileSystem.Calls(), std::vector<std::string>{});
  struct stat after {};
  ::stat(file.c_str(), &after);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);

  DirectoryFile directoryFile(file, LoadRules::TextMode);
  const Directory loaded = directoryFile.Load().Directory;
  // Same persons, same length, other bytes: a changed order is worth a write while the file is
  // still the one loaded.
  const Directory turnedRound = testing::DirectoryOf({loaded[1], loaded[0]});
  ASSERT_TRUE(directoryFile.Save(turnedRound).Ok());
  EXPECT_EQ(testing::ReadFile(file), DirectoryBytes(turnedRound));
}

// Another program saved the file since the load, and this session changed
// no person (the order aside): its file stands, and the save says so by
// succeeding. Where a person changed, the save is refused as before.
TEST_F(DirectorySave, LeavesAnotherProgramsNewerFileWhenNoPersonChanged) {
  for (bool existedAtLoad : {true, false}) {
    SCOPED_TRACE(existedAtLoad ? "a file at the load" : "none at the load");
    fs::remove(file);
    if (existedAtLoad) testing::WriteFile(file, DirectoryBytes(TwoPersons()));
    // Under the text rules a missing file loads as nobody, so reversing it changes nothing; the
    // windowed rules would give the default person.
    DirectoryFile directoryFile(file, LoadRules::TextMode);
    const Directory loaded = directoryFile.Load().Directory;
    const std::string others = std::string("\0\1Other\0Program\0\0\0\0\0", 20);
    testing::WriteFile(file.string() + ".other", others);
    fs::rename(file.string() + ".other", file);

    Directory reordered = loaded;
    std::reverse(reordered.Persons().begin(), reordered.Persons().end());
    const SaveResult unchanged = directoryFile.Save(reordered);
    EXPECT_TRUE(unchanged.Ok()) << unchanged.Message();
    EXPECT_EQ(testing::ReadFile(file), others);
    Directory edited = loaded;
    edited.Append(Person{"Added", "", "", "", "", ""});
    // The save that succeeded above wrote nothing and must not adopt the other program's file, or
    // this one would replace it.
    EXPECT_EQ(directoryFile.Save(edited).Error, SaveError::Changed);
    EXPECT_EQ(testing::ReadFile(file), others);
  }
}

// The cases below need a user whom the system does not let write anything.
class DirectorySaveAsUser : public DirectorySave {
 protected:
  // A skip in SetUp() keeps the test body from running. Opening the folder to others leaves the
  // file's own mode as the obstacle, until a test narrows the folder again.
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
    bool shown = directoryFile.Load().Directory.Count() == 1;
    // The folder is open to this user, so a rename would succeed; the save has to ask about the
    // file itself.
    return shown && directoryFile.Save(TwoPersons()).Error == SaveError::ReadOnly;
  }));
  EXPECT_EQ(testing::ReadFile(file), OldBytes);
}

TEST_F(DirectorySaveAsUser, FileThatCouldNotBeReadIsNeverOverwritten) {
  testing::WriteFile(file, OldBytes);
  ::chmod(file.c_str(), 0602);  // others may write it, but not read it
  EXPECT_TRUE(testing::RunAsNobody([&] {
    DirectoryFile directoryFile(file, LoadRules::Windows);
    LoadResult loaded = directoryFile.Load();
    bool defaultShown = loaded.Directory.Persons() == std::vector<Person>{DefaultPerson()};
    // Saving now would put new persons over data that was never shown, so the save is refused
    // although this user may write the file.
    return defaultShown && loaded.State == FileState::Unreadable &&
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
    (void)directoryFile.Load();
    // A new file cannot be created beside the old one. The old one is itself writable, but the
    // save must not fall back to writing in place.
    return directoryFile.Save(TwoPersons()).Error == SaveError::Create;
  }));
  EXPECT_EQ(testing::ReadFile(file), OldBytes);
}

}  // namespace
}  // namespace tellora
