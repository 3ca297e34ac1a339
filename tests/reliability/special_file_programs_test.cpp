// Both programs started on a FIFO named TLRCARD.DAT, which no one will
// ever write: each starts at once and ends when asked, the FIFO kept.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>

#include "tests/reliability/reliability_support.h"
#include "tests/support/program_process.h"
#include "textmode/terminal/tests/tmux_session.h"

namespace tellora::reliability {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using textmode::testing::ShellQuoted;
using textmode::testing::TmuxSession;

TEST(AFifoNamedLikeTheFile, KeepsTheTextProgramWaitingForNothing) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  TemporaryFolder folder;
  // Opening a FIFO for reading normally blocks until a writer opens it, and this test never opens
  // one, so a plain open at start-up would hang.
  ASSERT_EQ(::mkfifo(folder.File().c_str(), 0666), 0);
  TmuxSession session(folder.Path(),
                      "TERM=tmux-256color LANG=C.UTF-8 " + ShellQuoted(TELLORA_TLRTEXT));
  // The one-second limit is the real check here: a program stuck on the FIFO would draw nothing in
  // that time.
  EXPECT_TRUE(session.WaitForText("FILE NOT READ", 1s)) << "told at the start";
  session.SendKeys({"Enter"});
  EXPECT_TRUE(session.WaitForText("<< EMPTY TELLORA >>")) << session.ScreenText();
  session.SendKeys({"M-x"});
  EXPECT_TRUE(textmode::testing::EndWithoutSaving(session)) << session.ScreenText();
  EXPECT_EQ(session.WaitForExit(), 1) << "the FIFO is not replaced";
  EXPECT_TRUE(fs::is_fifo(folder.File()));
}

TEST(AFifoNamedLikeTheFile, KeepsTheWindowedProgramWaitingForNothing) {
  TemporaryFolder folder;
  ASSERT_EQ(::mkfifo(folder.File().c_str(), 0666), 0);
  // The path is passed as an argument here, while the text program gets only its working folder.
  // Qt's offscreen platform needs no display.
  testing::ProgramProcess program({TELLORA_TLRGUI, folder.File().string()},
                                  {folder.Path(), {{"QT_QPA_PLATFORM", "offscreen"}}});
  // This must come before the kill: SIGTERM's default action would end the process by signal,
  // without the exit status 1 expected below.
  ASSERT_TRUE(program.Catches(SIGTERM)) << program.Errors();
  ::kill(program.Id(), SIGTERM);
  EXPECT_EQ(program.Wait(1s), 1) << "a FIFO is not replaced; " << program.Errors();
  EXPECT_NE(program.Errors().find("could not be read at start-up"), std::string::npos);
  EXPECT_TRUE(fs::is_fifo(folder.File()));
}

}  // namespace
}  // namespace tellora::reliability
