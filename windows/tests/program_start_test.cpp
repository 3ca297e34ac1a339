// The real tlrgui started as a user starts it: its options, answered with
// no display at all, and the file it keeps, found by the location rules.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/directory_file.h"
#include "core/version.h"
#include "tests/support/program_process.h"
#include "tests/support/test_files.h"
#include "tests/support/test_persons.h"

namespace tellora {
namespace {

namespace fs = std::filesystem;
using testing::AnswerCase;
using testing::FileImage;
using testing::Named;
using testing::ProgramProcess;
using testing::ProgramStart;
using testing::TemporaryFolder;

// Two persons out of surname order: a run that read and saved them writes
// them back sorted.
const std::string Unsorted = FileImage({Named("Turing", "Alan"), Named("Byron", "Ada")});
const std::string Sorted = FileImage({Named("Byron", "Ada"), Named("Turing", "Alan")});

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  return names;
}

// A copy of tlrgui in a folder of its own, which others may read and enter
// but not write, as an installed program's.
class TlrguiCopy : public ::testing::Test {
 protected:
  void SetUp() override { testing::CopyForEveryUser(TLRGUI_BINARY, installed_); }
  fs::path Binary() const { return installed_ / "tlrgui"; }

  // RunAndTerminate() starts the copy on the offscreen platform, ends it
  // with SIGTERM once it is running, and gives its exit code.
  std::optional<int> RunAndTerminate(const std::vector<std::string>& arguments,
                                     ProgramStart start) {
    start.Environment.insert({{"QT_QPA_PLATFORM", "offscreen"},
                              {"TELLORA_FILE", std::nullopt},
                              {"XDG_DATA_HOME", std::nullopt}});
    std::vector<std::string> command{Binary()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    ProgramProcess program(command, start);
    if (!program.Catches(SIGTERM)) return std::nullopt;
    ::kill(program.Id(), SIGTERM);
    return program.Wait();
  }

  TemporaryFolder installed_;
  TemporaryFolder current_;  // the folder it is started in
};

class TlrguiOptionTest : public TlrguiCopy, public ::testing::WithParamInterface<AnswerCase> {};

// No display is set: a program that tried to open a window would fail.
TEST_P(TlrguiOptionTest, AnswersWithoutAWindowAndTouchesNoFile) {
  const AnswerCase& c = GetParam();
  std::vector<std::string> command{Binary()};
  command.insert(command.end(), c.Arguments.begin(), c.Arguments.end());
  ProgramProcess program(command, {.Folder = current_.Path(),
                                   .Environment = {{"DISPLAY", std::nullopt},
                                                   {"WAYLAND_DISPLAY", std::nullopt},
                                                   {"QT_QPA_PLATFORM", std::nullopt},
                                                   {"TELLORA_FILE", std::nullopt}}});
  EXPECT_EQ(program.Wait(), c.ExitCode);
  std::string text = c.OnStandardOutput ? program.Output() : program.Errors();
  EXPECT_EQ(text.substr(0, text.find('\n')), c.FirstLine) << text;
  EXPECT_EQ(c.OnStandardOutput ? program.Errors() : program.Output(), "");
  EXPECT_EQ(Names(installed_.Path()), std::vector<std::string>{"tlrgui"});
  EXPECT_TRUE(fs::is_empty(current_.Path()));
}

INSTANTIATE_TEST_SUITE_P(
    Options, TlrguiOptionTest,
    ::testing::Values(
        AnswerCase{"Help",
                   {"--help"},
                   0,
                   true,
                   "Usage: tlrgui [--help | --version] [--charset NAME] [FILE]"},
        AnswerCase{"Version", {"--version"}, 0, true, std::string("tlrgui (Tellora) ") + Version},
        AnswerCase{"UnknownOption", {"--bogus"}, 2, false, "tlrgui: unrecognised option '--bogus'"},
        AnswerCase{
            "TwoFiles", {"a.dat", "b.dat"}, 2, false, "tlrgui: more than one file: 'b.dat'"}),
    [](const auto& test) { return std::string(test.param.Name); });

TEST_F(TlrguiCopy, HelpNamesTheFileThisStartWouldUse) {
  ProgramProcess program({Binary(), "--help"}, {.Environment = {{"TELLORA_FILE", std::nullopt}}});
  EXPECT_EQ(program.Wait(), 0);
  EXPECT_NE(program.Output().find("Started now, it would use " +
                                  (installed_ / DirectoryFileName).string()),
            std::string::npos)
      << program.Output();
}

TEST_F(TlrguiCopy, KeepsTheFileTheCommandLineNames) {
  testing::WriteFile(current_ / "book.dat", Unsorted);
  ASSERT_EQ(RunAndTerminate({"book.dat"}, {.Folder = current_.Path()}), 0);
  EXPECT_EQ(testing::ReadFile(current_ / "book.dat"), Sorted);
  EXPECT_EQ(Names(installed_.Path()), std::vector<std::string>{"tlrgui"});
}

TEST_F(TlrguiCopy, KeepsTheFileTheVariableNamesUnlessTheCommandLineNamesAnother) {
  fs::path named = current_ / "named.dat";
  testing::WriteFile(named, Unsorted);
  ASSERT_EQ(RunAndTerminate({}, {.Environment = {{"TELLORA_FILE", named.string()}}}), 0);
  EXPECT_EQ(testing::ReadFile(named), Sorted);

  ASSERT_EQ(RunAndTerminate({"other.dat"}, {.Folder = current_.Path(),
                                            .Environment = {{"TELLORA_FILE", named.string()}}}),
            0);
  EXPECT_TRUE(fs::exists(current_ / "other.dat"));
  EXPECT_EQ(Names(installed_.Path()), std::vector<std::string>{"tlrgui"});
}

// As installed: the program's folder is root's, and the user keeps the
// directory in a data folder only the user may enter.
TEST_F(TlrguiCopy, InAFolderTheUserMayNotWriteKeepsTheFileInTheUsersDataFolder) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to run the program as another user";
  TemporaryFolder home;
  ASSERT_EQ(::chown(home.Path().c_str(), 65534, 65534), 0);
  ASSERT_EQ(RunAndTerminate({}, {.Folder = home.Path(),
                                 .Environment = {{"HOME", home.Path().string()}},
                                 .AsNobody = true}),
            0);
  fs::path data = home / ".local/share/tellora";
  EXPECT_TRUE(fs::exists(data / DirectoryFileName));
  struct stat status {};
  ASSERT_EQ(::stat(data.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  EXPECT_EQ(status.st_uid, 65534u);
  EXPECT_EQ(Names(installed_.Path()), std::vector<std::string>{"tlrgui"});
}

}  // namespace
}  // namespace tellora
