// A limit on the size of the files the user may write (`ulimit -f`) that
// the directory does not fit under: the system then sends the signal
// SIGXFSZ, which would end either program at once in the middle of its
// save. The save must fail as on a full disk instead, the user told, the
// old file whole and nothing left beside it.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "tests/reliability/reliability_support.h"
#include "tests/support/program_process.h"
#include "textmode/terminal/tests/tmux_session.h"

namespace tellora::reliability {
namespace {

using namespace std::chrono_literals;
using textmode::testing::ShellQuoted;
using textmode::testing::TmuxSession;

// 8 blocks of 512 bytes (or 1024, as the shell counts them), and a file of
// some 15 KB: 1000 persons, P0001 with F0001 the first once sorted. The
// file holds them the other way round, so that the save, which writes them
// sorted, has bytes to write without an edit.
const std::string Limit = "ulimit -f 8; ";
const std::string OldBytes = [] {
  std::vector<Person> persons = testing::NumberedPersons(1000);
  std::reverse(persons.begin(), persons.end());
  return testing::FileImage(persons);
}();

TEST(AFileSizeLimit, FailsTheTextProgramsSaveAsAFullDiskWould) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  TemporaryFolder folder;
  WriteFile(folder.File(), OldBytes);
  TmuxSession session(folder.Path(),
                      Limit + "TERM=tmux-256color LANG=C.UTF-8 " + ShellQuoted(TELLORA_TLRTEXT),
                      120, 25);
  ASSERT_TRUE(session.WaitForText("P0001, F0001")) << session.ScreenText();
  session.SendKeys({"M-x"});
  EXPECT_TRUE(textmode::testing::EndWithoutSaving(session)) << session.ScreenText();
  EXPECT_EQ(session.WaitForExit(), 1);
  std::string after;
  for (const std::string& row : session.ScreenAfterExit()) after += row + "\n";
  EXPECT_NE(after.find("writing the new file failed (File too large)"), std::string::npos) << after;
  EXPECT_EQ(session.TerminalAfterExit(), "0 1") << "the terminal is given back";
  EXPECT_EQ(ReadFile(folder.File()), OldBytes);
  EXPECT_FALSE(NewFileLeftBeside(folder.File()));
}

TEST(AFileSizeLimit, FailsTheWindowedProgramsSaveAsAFullDiskWould) {
  TemporaryFolder folder;
  WriteFile(folder.File(), OldBytes);
  testing::ProgramProcess program(
      {"/bin/sh", "-c", Limit + "exec \"$0\" \"$1\"", TELLORA_TLRGUI, folder.File().string()},
      {folder.Path(), {{"QT_QPA_PLATFORM", "offscreen"}}});
  ASSERT_TRUE(program.Catches(SIGTERM)) << program.Errors();
  ::kill(program.Id(), SIGTERM);
  EXPECT_EQ(program.Wait(), 1) << program.Errors();
  EXPECT_NE(program.Errors().find("writing the new file failed (File too large)"),
            std::string::npos)
      << program.Errors();
  EXPECT_EQ(ReadFile(folder.File()), OldBytes);
  EXPECT_FALSE(NewFileLeftBeside(folder.File()));
}

}  // namespace
}  // namespace tellora::reliability
