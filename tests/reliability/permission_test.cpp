// Files and folders the user may not touch, with a real unprivileged user:
// root may write anything, so these load and save as user 65534. Each
// refused save leaves the old file whole and says why.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <ostream>

#include "tests/reliability/reliability_support.h"

namespace tellora::reliability {
namespace {

namespace fs = std::filesystem;
using testing::RunAsNobody;

constexpr uid_t Nobody = 65534;

struct PermissionCase {
  const char* name;
  bool folderIsNobodys;
  bool fileIsNobodys;
  mode_t fileMode;
  bool saved;
  FileState loaded;  // what the load found at start; a read file gives its 3 persons
  const char* said;  // part of the save's message
};

const PermissionCase PermissionCases[] = {
    {"file the user may not write", true, false, 0644, false, FileState::Read, "it is read only"},
    {"own file with the write bit off", true, true, 0444, false, FileState::Read,
     "it is read only"},
    {"file the user may not read", true, false, 0600, false, FileState::Unreadable,
     "could not be read at start-up"},
    {"folder the user may not write", false, true, 0644, false, FileState::Read,
     "the new file could not be created (Permission denied)"},
    {"own file in own folder", true, true, 0640, true, FileState::Read, "saved"},
};

// Test names in the output show the case by its name.
std::ostream& operator<<(std::ostream& out, const PermissionCase& c) { return out << c.name; }

class Permissions : public ::testing::TestWithParam<PermissionCase> {};

TEST_P(Permissions, SaveAsAnotherUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the save as user 65534";
  const PermissionCase& c = GetParam();
  TemporaryFolder root;
  fs::permissions(root.Path(), fs::perms(0755));
  const Directory next = SmallDirectory(2, "New");

  for (LoadRules rules : {LoadRules::TextMode, LoadRules::Windows}) {
    const char* rulesName = rules == LoadRules::TextMode ? "text" : "windows";
    SCOPED_TRACE(std::string(c.name) + ", " + rulesName + " rules");
    const fs::path folder = root / (std::string("home-") + rulesName);
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms(0755));
    const fs::path file = folder / DirectoryFileName;
    const std::string oldBytes = DirectoryBytes(SmallDirectory(3, "Old"));
    WriteFile(file, oldBytes);
    ::chmod(file.c_str(), c.fileMode);
    if (c.folderIsNobodys) {
      ASSERT_EQ(::chown(folder.c_str(), Nobody, Nobody), 0);
    }
    if (c.fileIsNobodys) {
      ASSERT_EQ(::chown(file.c_str(), Nobody, Nobody), 0);
    }

    // The other user's load and save; what they found goes to the test's
    // output when it is not what the case expects.
    auto loadAndSave = [&] {
      DirectoryFile directoryFile(file, rules);
      const LoadResult loaded = directoryFile.Load();
      const int count = loaded.Directory.Count();
      const SaveResult result = directoryFile.Save(next);
      const bool expected = loaded.State == c.loaded &&
                            (c.loaded != FileState::Read || count == 3) && result.Ok() == c.saved &&
                            result.Message().find(c.said) != std::string::npos;
      if (!expected)
        std::fprintf(stderr, "loaded %d persons, file state %d; %s\n", count,
                     static_cast<int>(loaded.State), result.Message().c_str());
      return expected;
    };
    EXPECT_TRUE(RunAsNobody(loadAndSave));
    EXPECT_EQ(ReadFile(file), c.saved ? DirectoryBytes(next) : oldBytes);
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, c.fileMode);
    EXPECT_FALSE(NewFileLeftBeside(file));
  }
}

INSTANTIATE_TEST_SUITE_P(Unprivileged, Permissions, ::testing::ValuesIn(PermissionCases),
                         [](const ::testing::TestParamInfo<PermissionCase>& param) {
                           std::string name;
                           for (const char* c = param.param.name; *c != '\0'; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

}  // namespace
}  // namespace tellora::reliability
