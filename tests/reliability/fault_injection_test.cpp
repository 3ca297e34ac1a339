// Every step of a save failing in turn, through the injectable file layer:
// the old file stays whole, no new file is left beside it, and the caller
// is told which step failed and why.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <tuple>

#include "tests/reliability/reliability_support.h"
#include "tests/support/faulty_file_system.h"

namespace tellora::reliability {
namespace {

namespace fs = std::filesystem;

struct StepCase {
  SaveStep step;
  SaveError reported;
  const char* name;
};

constexpr StepCase StepCases[] = {
    {SaveStep::Create, SaveError::Create, "Create"},
    {SaveStep::SetMode, SaveError::Create, "SetMode"},
    {SaveStep::Write, SaveError::Write, "Write"},
    {SaveStep::Sync, SaveError::Sync, "Sync"},
    {SaveStep::Close, SaveError::Close, "Close"},
    {SaveStep::Rename, SaveError::Rename, "Rename"},
    {SaveStep::FolderSync, SaveError::FolderSync, "FolderSync"},
};

mode_t ModeOf(const fs::path& path) {
  struct stat status {};
  ::stat(path.c_str(), &status);
  return status.st_mode & 07777;
}

// The old file on disk, loaded, ready to be replaced by a new directory.
class SaveFixture {
 public:
  SaveFixture() : old_(SmallDirectory(3, "Old")), new_(SmallDirectory(5, "New")) {
    WriteFile(Path(), DirectoryBytes(old_));
    ::chmod(Path().c_str(), 0640);
  }
  fs::path Path() const { return folder_.File(); }
  std::string OldBytes() const { return DirectoryBytes(old_); }
  std::string NewBytes() const { return DirectoryBytes(new_); }
  const Directory& Old() const { return old_; }
  const Directory& New() const { return new_; }
  bool TemporaryLeft() const { return NewFileLeftBeside(Path()); }
  // SaveNewThrough() loads the old file and saves the new directory over
  // it, both through `fileSystem`.
  SaveResult SaveNewThrough(FileSystem& fileSystem) const {
    DirectoryFile file(Path(), LoadRules::TextMode, fileSystem);
    (void)file.Load();
    return file.Save(new_);
  }

 private:
  TemporaryFolder folder_;
  Directory old_;
  Directory new_;
};

// Test names in the output show the case by its name.
std::ostream& operator<<(std::ostream& out, const StepCase& c) { return out << c.name; }

using FaultParameters = std::tuple<StepCase, int, Persistence>;

class StepFault : public ::testing::TestWithParam<FaultParameters> {};

TEST_P(StepFault, OldFileStaysWholeAndCallerIsTold) {
  const auto& [stepCase, error, persistence] = GetParam();
  SaveFixture fixture;
  FaultyFileSystem fileSystem(stepCase.step, error, persistence);
  DirectoryFile file(fixture.Path(), LoadRules::TextMode, fileSystem);
  ASSERT_EQ(file.Load().Directory, fixture.Old());

  SaveResult result = file.Save(fixture.New());
  EXPECT_FALSE(result.Ok());
  EXPECT_EQ(result.Error, stepCase.reported);
  EXPECT_EQ(result.SystemError, error);
  EXPECT_NE(result.Message().find(std::strerror(error)), std::string::npos) << result.Message();
  EXPECT_EQ(fileSystem.Faults(), 1);
  // Once the rename is done only the folder's record of it may be lost: the
  // file is then the whole new one, never a mix.
  const std::string expected =
      stepCase.step == SaveStep::FolderSync ? fixture.NewBytes() : fixture.OldBytes();
  EXPECT_EQ(ReadFile(fixture.Path()), expected);
  EXPECT_EQ(ModeOf(fixture.Path()), 0640u);
  EXPECT_FALSE(fixture.TemporaryLeft());

  // The next save gets through a passing fault and fails again on a broken disk.
  SaveResult again = file.Save(fixture.New());
  if (persistence == Persistence::Once) {
    EXPECT_TRUE(again.Ok()) << again.Message();
    EXPECT_EQ(ReadFile(fixture.Path()), fixture.NewBytes());
  } else {
    EXPECT_EQ(again.Error, stepCase.reported);
    EXPECT_EQ(ReadFile(fixture.Path()), expected);
  }
  EXPECT_EQ(ModeOf(fixture.Path()), 0640u);
  EXPECT_FALSE(fixture.TemporaryLeft());
}

std::string FaultName(const ::testing::TestParamInfo<FaultParameters>& info) {
  const auto& [stepCase, error, persistence] = info.param;
  const char* errorName = error == ENOSPC ? "ENOSPC" : error == EIO ? "EIO" : "EDQUOT";
  return std::string(stepCase.name) + "_" + errorName + "_" +
         (persistence == Persistence::Once ? "Once" : "FromThenOn");
}

INSTANTIATE_TEST_SUITE_P(
    EveryStep, StepFault,
    ::testing::Combine(::testing::ValuesIn(StepCases), ::testing::Values(ENOSPC, EIO, EDQUOT),
                       ::testing::Values(Persistence::Once, Persistence::FromThenOn)),
    FaultName);

// What makes a save survive a power cut, not only a killed program: the
// new file's data reaches the disk before the rename, and the folder's
// record of the rename after it.
TEST(SaveOrder, SyncsTheDataBeforeTheRenameAndTheFolderAfterIt) {
  SaveFixture fixture;
  FaultyFileSystem fileSystem;
  ASSERT_TRUE(fixture.SaveNewThrough(fileSystem).Ok());
  EXPECT_EQ(fileSystem.Calls(),
            (std::vector<std::string>{"create TLRCARD.DAT.saving", "write", "mode", "sync", "close",
                                      "rename TLRCARD.DAT.saving TLRCARD.DAT", "sync folder"}));
}

// A failed step stops the save: nothing after it but closing and removing
// the new file, so a failed sync is never followed by a rename.
TEST(SaveOrder, AFailedStepIsFollowedOnlyByTheCleanUp) {
  for (SaveStep step : {SaveStep::Write, SaveStep::Sync, SaveStep::Close}) {
    SaveFixture fixture;
    FaultyFileSystem fileSystem(step, EIO, Persistence::FromThenOn);
    ASSERT_FALSE(fixture.SaveNewThrough(fileSystem).Ok());
    const std::vector<std::string>& calls = fileSystem.Calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls.back(), "remove TLRCARD.DAT.saving");
    for (const std::string& call : calls) EXPECT_EQ(call.find("rename"), std::string::npos);
  }
}

TEST(ShortWrites, AreFinishedIntoAWholeFile) {
  struct Case {
    std::size_t maxBytes;
    int persons;
  };
  for (Case c : {Case{1, 20}, Case{7, 200}, Case{4096, 2000}}) {
    TemporaryFolder folder;
    const fs::path path = folder.File();
    WriteFile(path, DirectoryBytes(SmallDirectory(2, "Old")));
    FaultyFileSystem fileSystem;
    fileSystem.MaxWriteBytes = c.maxBytes;
    DirectoryFile file(path, LoadRules::TextMode, fileSystem);
    (void)file.Load();
    const Directory next = FullDirectory(c.persons, 7);
    SaveResult result = file.Save(next);
    EXPECT_TRUE(result.Ok()) << result.Message();
    EXPECT_EQ(ReadFile(path), DirectoryBytes(next)) << "at most " << c.maxBytes << " a write";
  }
}

TEST(ShortWrites, ThatStopMakingProgressFailTheSave) {
  SaveFixture fixture;
  FaultyFileSystem fileSystem;
  fileSystem.WritesMakeNoProgress = true;
  SaveResult result = fixture.SaveNewThrough(fileSystem);
  EXPECT_EQ(result.Error, SaveError::Write);
  EXPECT_EQ(result.SystemError, EIO);
  EXPECT_EQ(ReadFile(fixture.Path()), fixture.OldBytes());
  EXPECT_FALSE(fixture.TemporaryLeft());
}

TEST(ShortWrites, ADiskThatFillsPartWayFailsTheSave) {
  SaveFixture fixture;
  FaultyFileSystem fileSystem(SaveStep::Write, ENOSPC, Persistence::FromThenOn);
  fileSystem.MaxWriteBytes = 16;
  fileSystem.WritesBeforeFault = 5;
  SaveResult result = fixture.SaveNewThrough(fileSystem);
  EXPECT_EQ(result.Error, SaveError::Write);
  EXPECT_EQ(result.SystemError, ENOSPC);
  EXPECT_EQ(ReadFile(fixture.Path()), fixture.OldBytes());
  EXPECT_FALSE(fixture.TemporaryLeft());
}

TEST(AbandonedNewFile, IsClearedByTheNextSave) {
  SaveFixture fixture;
  FaultyFileSystem fileSystem(SaveStep::Write, EIO, Persistence::FromThenOn);
  fileSystem.MaxWriteBytes = 16;
  fileSystem.WritesBeforeFault = 2;
  fileSystem.RemoveFails = true;
  EXPECT_EQ(fixture.SaveNewThrough(fileSystem).Error, SaveError::Write);
  ASSERT_TRUE(fixture.TemporaryLeft()) << "the fault was meant to leave the new file behind";
  EXPECT_EQ(ReadFile(fixture.Path()), fixture.OldBytes());

  DirectoryFile file(fixture.Path(), LoadRules::Windows);
  Directory loaded = file.Load().Directory;
  EXPECT_EQ(loaded.Persons(), fixture.Old().Persons());
  SaveResult result = file.Save(fixture.New());
  EXPECT_TRUE(result.Ok()) << result.Message();
  EXPECT_EQ(ReadFile(fixture.Path()), fixture.NewBytes());
  EXPECT_FALSE(fixture.TemporaryLeft());
}

TEST(FailedFirstSave, LeavesNoFileAtAll) {
  for (SaveStep step : {SaveStep::Write, SaveStep::Sync, SaveStep::Rename}) {
    TemporaryFolder folder;
    const fs::path path = folder.File();
    FaultyFileSystem fileSystem(step, ENOSPC, Persistence::FromThenOn);
    DirectoryFile file(path, LoadRules::TextMode, fileSystem);
    ASSERT_EQ(file.Load().State, FileState::Missing);
    EXPECT_FALSE(file.Save(SmallDirectory(2, "New")).Ok());
    EXPECT_TRUE(fs::is_empty(folder.Path())) << "step " << static_cast<int>(step);
  }
}

}  // namespace
}  // namespace tellora::reliability
