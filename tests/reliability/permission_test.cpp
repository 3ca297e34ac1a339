// Files and folders the user may not touch, with a real unprivileged user:
// root may write anything, so these run the save as user 65534 through
// setpriv. Each refused save leaves the old file whole and says why.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <ostream>

#include "tests/reliability/reliability_support.h"

namespace tellora::reliability {
namespace {

namespace fs = std::filesystem;

constexpr uid_t Nobody = 65534;

struct Outcome {
  int exitCode = -1;
  std::string output;
};

// Runs the save probe as user and group 65534 with no other groups.
Outcome RunProbeAsNobody(const fs::path& probe, const fs::path& file, const char* rules) {
  const std::string command = "setpriv --reuid=65534 --regid=65534 --clear-groups '" +
                              probe.string() + "' '" + file.string() + "' " + rules + " 2>&1";
  Outcome outcome;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return outcome;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) outcome.output += buffer;
  int status = ::pclose(pipe);
  outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

struct PermissionCase {
  const char* name;
  bool folderIsNobodys;
  bool fileIsNobodys;
  mode_t fileMode;
  int exitCode;
  const char* loaded;  // what the probe found at start
  const char* said;    // part of the save's message
};

const PermissionCase PermissionCases[] = {
    {"file the user may not write", true, false, 0644, 1, "loaded 3 persons, file read",
     "it is read only"},
    {"own file with the write bit off", true, true, 0444, 1, "loaded 3 persons, file read",
     "it is read only"},
    {"file the user may not read", true, false, 0600, 1, "file unreadable",
     "could not be read at start-up"},
    {"folder the user may not write", false, true, 0644, 1, "loaded 3 persons, file read",
     "the new file could not be created (Permission denied)"},
    {"own file in own folder", true, true, 0640, 0, "loaded 3 persons, file read", "saved"},
};

// Test names in the output show the case by its name.
std::ostream& operator<<(std::ostream& out, const PermissionCase& c) { return out << c.name; }

class Permissions : public ::testing::TestWithParam<PermissionCase> {};

TEST_P(Permissions, SaveAsAnotherUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the save as user 65534";
  if (!fs::exists("/usr/bin/setpriv") && !fs::exists("/bin/setpriv"))
    GTEST_SKIP() << "setpriv (util-linux) is not installed";
  const PermissionCase& c = GetParam();
  TemporaryFolder root;
  fs::permissions(root.Path(), fs::perms(0755));
  // A copy of the probe the other user can surely reach.
  const fs::path probe = root / "save_probe";
  fs::copy_file(TELLORA_SAVE_PROBE, probe);
  fs::permissions(probe, fs::perms(0755));

  for (const char* rules : {"text", "windows"}) {
    const fs::path folder = root / (std::string("home-") + rules);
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

    const Outcome outcome = RunProbeAsNobody(probe, file, rules);
    SCOPED_TRACE(std::string(c.name) + ", " + rules + " rules: " + outcome.output);
    EXPECT_EQ(outcome.exitCode, c.exitCode);
    EXPECT_NE(outcome.output.find(c.loaded), std::string::npos);
    EXPECT_NE(outcome.output.find(c.said), std::string::npos);
    if (c.exitCode != 0) {
      EXPECT_EQ(ReadFile(file), oldBytes);
    } else {
      EXPECT_NE(ReadFile(file), oldBytes);
    }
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
