#include "core/file_location.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include "tests/support/test_files.h"

namespace tellora {
namespace {

namespace fs = std::filesystem;

// A folder with a subfolder, a file, and links of every kind among them.
class LocateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(folder / "real");
    testing::WriteFile(folder / "real" / "book", "");
    fs::create_symlink("real", folder / "to-real");
    fs::create_symlink("real/book", folder / "to-book");
    fs::create_symlink("to-book", folder / "to-to-book");
    fs::create_symlink((folder / "real" / "book").string(), folder / "absolute");
    fs::create_symlink("../real/./book", folder / "real" / "up-and-back");
    fs::create_symlink("loop-b", folder / "loop-a");
    fs::create_symlink("loop-a", folder / "loop-b");
    fs::create_symlink("real/not-yet", folder / "dangling");
  }

  // Place() is where a name in a folder is, as Locate() gives it.
  static FilePlace Place(const fs::path& parent, const std::string& name) {
    struct stat status {};
    ::stat(parent.c_str(), &status);
    return {status.st_dev, status.st_ino, name};
  }

  testing::TemporaryFolder folder;
};

TEST_F(LocateTest, FollowsEveryKindOfLinkToTheFolderAndNameItLeadsTo) {
  const FilePlace book = Place(folder / "real", "book");
  for (const char* path : {"real/book", "to-real/book", "to-book", "to-to-book", "absolute",
                           "real/up-and-back", "real//./book"}) {
    const FileLocation location = Locate(folder / path);
    EXPECT_TRUE(location.Found()) << path << ": " << location.Error;
    EXPECT_EQ(location.Place, book) << path;
    EXPECT_FALSE(location.LinkRefused);
  }
  const FileLocation dangling = Locate(folder / "dangling");
  EXPECT_TRUE(dangling.Found()) << "a name that does not exist yet";
  EXPECT_EQ(dangling.Place, Place(folder / "real", "not-yet"));
}

TEST_F(LocateTest, TellsWhyAPathLeadsNowhere) {
  const struct {
    const char* path;
    int error;
  } cases[] = {{"loop-a", ELOOP}, {"real/book/inside", ENOTDIR}, {"gone/TLRCARD.DAT", ENOENT}};
  for (const auto& c : cases) {
    const FileLocation location = Locate(folder / c.path);
    EXPECT_FALSE(location.Found()) << c.path;
    EXPECT_EQ(location.Error, c.error) << c.path;
  }
}

// A link is followed only in a folder that no one but the user and root
// may change. Its owner always may, whatever its mode says (he can give
// himself the right), and so may its group or everyone when the mode
// lets them: in such a folder the walk stops at the link, refused.
TEST_F(LocateTest, FollowsALinkOnlyInAFolderNoOneElseMayChange) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a folder to another user";
  struct Case {
    uid_t owner;
    mode_t mode;
    bool followed;
  };
  const fs::path theirs = folder / "theirs";
  fs::create_directory(theirs);
  fs::create_symlink((folder / "real" / "book").string(), theirs / "to-book");
  for (const Case& c : {Case{0, 0755, true}, Case{0, 0700, true}, Case{65534, 0755, false},
                        Case{65534, 0500, false}, Case{0, 0775, false}, Case{0, 0757, false},
                        Case{0, 01777, false}}) {
    SCOPED_TRACE(::testing::Message() << "owner " << c.owner << ", mode " << std::oct << c.mode);
    ASSERT_EQ(::chown(theirs.c_str(), c.owner, 0), 0);
    ASSERT_EQ(::chmod(theirs.c_str(), c.mode), 0);
    const FileLocation location = Locate(theirs / "to-book");
    EXPECT_EQ(location.Found(), c.followed);
    EXPECT_EQ(location.LinkRefused, !c.followed);
    if (c.followed) {
      EXPECT_EQ(location.Place, Place(folder / "real", "book"));
    }
  }
}

}  // namespace
}  // namespace tellora
