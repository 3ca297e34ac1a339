// The Makefile's targets as a newcomer types them, each in a fresh copy of
// the checkout with a build folder of its own: what they build, where the
// programs keep their file, and what they print on a terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/program_process.h"
#include "tests/support/test_files.h"
#include "windows/tests/private_display.h"

namespace tellora {
namespace {

namespace fs = std::filesystem;

using testing::OnPath;
using testing::PrivateDisplay;
using testing::ProgramProcess;
using testing::ProgramStart;
using testing::TemporaryFolder;

// The variables of a shell a user types make in: not one inside a make
// (as ctest under `make test` is), and naming no directory file.
std::map<std::string, std::optional<std::string>> UsersShell() {
  return {{"MAKEFLAGS", std::nullopt},
          {"MAKELEVEL", std::nullopt},
          {"MFLAGS", std::nullopt},
          {"TELLORA_FILE", std::nullopt}};
}

class MakeTargets : public ::testing::Test {
 protected:
  void SetUp() override {
    // The checkout as it is now, changes not yet committed included.
    ProgramProcess copy({"/bin/sh", "-c",
                         "git ls-files -z --cached --others --exclude-standard | "
                         "tar --null -T - --ignore-failed-read -cf - | tar -xf - -C \"$0\"",
                         checkout_.Path().string()},
                        {.Folder = TELLORA_SOURCE_DIR});
    ASSERT_EQ(copy.Wait(), 0) << copy.Errors();
  }

  // Make() runs make with these arguments in the copy; make's exit code.
  std::optional<int> Make(const std::vector<std::string>& arguments, ProgramStart start = {}) {
    std::vector<std::string> command{"/usr/bin/env", "make", "JOBS=4"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    start.Folder = checkout_.Path();
    start.Environment.merge(UsersShell());
    make_.emplace(command, start);
    return make_->Wait(std::chrono::minutes(10));
  }

  // The programs the build folder holds.
  std::vector<std::string> Built() const {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(checkout_ / "build/bin"))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  TemporaryFolder checkout_;
  std::optional<ProgramProcess> make_;
};

TEST_F(MakeTargets, RunBuildsOnlyTlrtextAndNamesNoFolderItEnters) {
  // Without a terminal, tlrtext says so and ends: enough to see it run.
  EXPECT_NE(Make({"run"}), 0);
  EXPECT_NE(make_->Errors().find("tlrtext: runs only in a terminal"), std::string::npos)
      << make_->Errors();
  EXPECT_EQ(Built(), std::vector<std::string>{"tlrtext"});
  const std::string said = make_->Output() + make_->Errors();
  EXPECT_EQ(said.find("Entering directory"), std::string::npos) << said;
  EXPECT_EQ(said.find("Leaving directory"), std::string::npos) << said;
}

TEST_F(MakeTargets, RunGuiKeepsItsFileInTheCurrentFolderWhichCleanLeavesThere) {
  for (const char* tool : {"Xvfb", "xdotool"})
    if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed (make setup installs it)";
  PrivateDisplay display;
  if (!display.Started()) GTEST_SKIP() << "Xvfb could not start here";
  std::vector<std::string> command{"/usr/bin/env", "make", "JOBS=4", "run-gui"};
  auto environment = UsersShell();
  environment.insert({{"DISPLAY", display.Name()}, {"QT_QPA_PLATFORM", "xcb"}});
  ProgramProcess make(command, {.Folder = checkout_.Path(), .Environment = environment});
  // The window comes once tlrgui is built, or never if make fails first.
  std::string main;
  while (main.empty() && !make.Wait(std::chrono::seconds(0)))
    main = display.WaitForWindow("Tellora");
  ASSERT_FALSE(main.empty()) << make.Errors();
  display.Focus(main);
  display.Keys("alt+p");
  display.Type("0123");
  display.Focus(main);
  ASSERT_TRUE(display.OpenMenu("alt+f"));
  display.Keys("x");
  ASSERT_EQ(make.Wait(), 0) << make.Errors();
  EXPECT_EQ(Built(), std::vector<std::string>{"tlrgui"});

  const std::string saved = testing::ReadFile(checkout_.File());
  EXPECT_NE(saved.find("0123"), std::string::npos) << testing::Quoted(saved);
  EXPECT_FALSE(fs::exists(checkout_ / "build/bin/TLRCARD.DAT"));
  ASSERT_EQ(Make({"clean"}), 0) << make_->Errors();
  EXPECT_FALSE(fs::exists(checkout_ / "build"));
  EXPECT_EQ(testing::ReadFile(checkout_.File()), saved);
}

// ctest pads each line to its longest test name; on a terminal of 80
// columns, make test's lines fit in 80.
TEST(MakeTestOutput, FitsTheTerminalItRunsIn) {
  if (!OnPath("script")) GTEST_SKIP() << "script (util-linux) is not installed";
  TemporaryFolder tests;
  const std::string name = "AnExampleOfTheLongNamesOfThisProjectsTests/" + std::string(120, 'x');
  testing::WriteFile(tests / "CTestTestfile.cmake",
                     "add_test(" + name + " true)\nadd_test(Short true)\n");
  ProgramProcess run(
      {"/usr/bin/script", "--quiet", "--return", "--command",
       "stty cols 80; " TELLORA_SOURCE_DIR "/tools/run-ctest --test-dir " + tests.Path().string(),
       "/dev/null"},
      {.Folder = tests.Path()});
  ASSERT_EQ(run.Wait(), 0) << run.Output();
  std::istringstream lines(run.Output());
  int results = 0;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    EXPECT_LE(line.size(), 80u) << line;
    if (line.find("Passed") != std::string::npos) ++results;
  }
  EXPECT_EQ(results, 2) << run.Output();
}

}  // namespace
}  // namespace tellora
