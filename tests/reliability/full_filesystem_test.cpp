// A real full disk: a 1 MiB tmpfs mounted for the test. A safe save needs
// room for the old and the new file at once, so a new file smaller than
// the old one can fail too; either way the old file stays whole and the
// space of the abandoned new file is given back.
#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <ostream>

#include "tests/reliability/reliability_support.h"

namespace tellora::reliability {
namespace {

namespace fs = std::filesystem;

// About 646 bytes a person at full capacities: 1100 persons are some
// 710 KB, 600 some 390 KB, 2000 some 1.3 MB.
struct DiskCase {
  const char* name;
  int oldPersons;
  int newPersons;
  bool fits;
};

const DiskCase DiskCases[] = {
    {"NewLargerThanTheDisk", 100, 2000, false},
    {"NewSmallerThanOldButNoRoomForBoth", 1100, 600, false},
    {"BothFit", 300, 300, true},
};

// Test names in the output show the case by its name.
std::ostream& operator<<(std::ostream& out, const DiskCase& c) { return out << c.name; }

class FullDisk : public ::testing::TestWithParam<DiskCase> {
 protected:
  void SetUp() override {
    if (!disk_.WhyNot().empty()) GTEST_SKIP() << disk_.WhyNot();
  }

  unsigned long FreeBlocks() const {
    struct statvfs info {};
    ::statvfs(disk_.Path().c_str(), &info);
    return info.f_bfree;
  }

  TemporaryFolder folder_;
  SmallDisk disk_{folder_ / "disk"};
};

TEST_P(FullDisk, OldFileStaysWhole) {
  const DiskCase& c = GetParam();
  const fs::path path = disk_.Path() / DirectoryFileName;
  const std::string oldBytes = DirectoryBytes(FullDirectory(c.oldPersons, 1));
  WriteFile(path, oldBytes);
  const unsigned long freeBefore = FreeBlocks();

  DirectoryFile file(path, LoadRules::TextMode);
  ASSERT_EQ(file.Load().Directory.Count(), c.oldPersons);
  const Directory next = FullDirectory(c.newPersons, 2);
  SaveResult result = file.Save(next);
  if (c.fits) {
    EXPECT_TRUE(result.Ok()) << result.Message();
    EXPECT_EQ(ReadFile(path), DirectoryBytes(next));
  } else {
    EXPECT_EQ(result.Error, SaveError::Write) << result.Message();
    EXPECT_EQ(result.SystemError, ENOSPC);
    EXPECT_EQ(ReadFile(path), oldBytes);
    EXPECT_EQ(FreeBlocks(), freeBefore) << "the abandoned new file's space was not given back";
  }
  EXPECT_FALSE(NewFileLeftBeside(path));
}

INSTANTIATE_TEST_SUITE_P(Tmpfs, FullDisk, ::testing::ValuesIn(DiskCases), CaseName);

}  // namespace
}  // namespace tellora::reliability
