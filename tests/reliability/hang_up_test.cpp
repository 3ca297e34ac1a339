// tlrtext's terminal closed while it holds an edit that cannot be saved:
// with no terminal left to show its failure screen, the same text goes to
// standard error, and the session to a rescue file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "tests/reliability/reliability_support.h"
#include "textmode/terminal/tests/tmux_session.h"

namespace tellora::reliability {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::Named;
using textmode::testing::ShellQuoted;
using textmode::testing::TmuxSession;

TEST(TheTerminalClosed, WithAFailingSaveWritesTheFailureToStandardErrorAndRescues) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  TemporaryFolder folder;
  TemporaryFolder record;
  const std::string oldBytes = testing::FileImage({Named("Turing", "Alan")});
  WriteFile(folder.File(), oldBytes);
  ASSERT_EQ(::chmod(folder.File().c_str(), 0444), 0);
  const fs::path errors = record / "stderr";
  TmuxSession session(folder.Path(), "TERM=tmux-256color LANG=C.UTF-8 " +
                                         ShellQuoted(TELLORA_TLRTEXT) + " 2>" +
                                         ShellQuoted(errors.string()));
  ASSERT_TRUE(session.WaitForText("TURING, Alan")) << session.ScreenText();
  session.SendKeys({"DC"});
  ASSERT_TRUE(session.WaitForText("Are you sure?")) << session.ScreenText();
  session.SendText("y");
  ASSERT_TRUE(session.WaitForText("<< EMPTY TELLORA >>")) << session.ScreenText();
  session.Close();

  std::string text;
  for (int wait = 0; wait < 250 && text.find("kept in") == std::string::npos; ++wait) {
    std::this_thread::sleep_for(20ms);
    text = ReadFile(errors);
  }
  EXPECT_EQ(text.rfind("FATAL ERROR: Could not write to file TLRCARD.DAT!\n", 0), 0u) << text;
  EXPECT_NE(text.find("Could not write TLRCARD.DAT: it is read only"), std::string::npos) << text;
  const std::string kept = "Your changes are kept in ";
  const std::size_t at = text.find(kept);
  ASSERT_NE(at, std::string::npos) << text;
  const fs::path rescue = text.substr(at + kept.size(), text.find('\n', at) - at - kept.size());
  EXPECT_EQ(ReadFile(rescue), std::string(2, '\0')) << "the directory it held: nobody";
  EXPECT_EQ(ReadFile(folder.File()), oldBytes);
}

}  // namespace
}  // namespace tellora::reliability
