// A program's way to its user gone while it holds an edit. tlrtext's
// terminal closed with a save that fails: with no terminal left to show
// its failure screen, the same text goes to standard error, and the
// session to a rescue file. tlrgui's display gone (the X server ended with
// the desktop session, or the connection to it broke), which ends the
// program from inside the windowing system: what was typed still reaches
// the file, or a rescue file that standard error names.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <thread>

#include "tests/reliability/reliability_support.h"
#include "tests/support/program_process.h"
#include "textmode/terminal/tests/tmux_session.h"
#include "windows/tests/private_display.h"

namespace tellora::reliability {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::Named;
using testing::PrivateDisplay;
using testing::ProgramProcess;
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
  const fs::path rescue = RescueNamedIn(text, "Your changes are kept in ");
  ASSERT_FALSE(rescue.empty()) << text;
  EXPECT_EQ(ReadFile(rescue), std::string(2, '\0')) << "the directory it held: nobody";
  EXPECT_EQ(ReadFile(folder.File()), oldBytes);
}

struct DisplayGoneCase {
  const char* name;
  bool addNameOpen;  // the Add Name dialog open, a name typed in it
  bool readOnly;
};

const DisplayGoneCase DisplayGoneCases[] = {
    {"TypedIntoABox", false, false},
    {"AddNameDialogOpen", true, false},
    {"ReadOnlyFile", false, true},
    {"ReadOnlyFileAddNameDialogOpen", true, true},
};

std::ostream& operator<<(std::ostream& out, const DisplayGoneCase& c) { return out << c.name; }

class TheDisplayGone : public ::testing::TestWithParam<DisplayGoneCase> {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool"})
      if (!testing::OnPath(tool)) GTEST_SKIP() << tool << " is not installed";
    display_.emplace();
    if (!display_->Started()) GTEST_SKIP() << "Xvfb could not start here";
  }

  std::optional<PrivateDisplay> display_;
};

// The dialog's name was never added (the dialog gives its cancelling
// answer, as it does on a signal); the telephone typed into the main
// window's box, never left, is the person's.
TEST_P(TheDisplayGone, KeepsWhatWasTypedInTheFileOrARescueFile) {
  const DisplayGoneCase& c = GetParam();
  TemporaryFolder folder;
  TemporaryFolder data;
  const std::string oldBytes = testing::FileImage({Named("Turing", "Alan")});
  WriteFile(folder.File(), oldBytes);
  if (c.readOnly) {
    ASSERT_EQ(::chmod(folder.File().c_str(), 0444), 0);
  }
  ProgramProcess program({TELLORA_TLRGUI, folder.File().string()},
                         {folder.Path(),
                          {{"DISPLAY", display_->Name()},
                           {"QT_QPA_PLATFORM", "xcb"},
                           {"XDG_DATA_HOME", data.Path().string()}}});
  const std::string main = display_->WaitForWindow("Tellora");
  ASSERT_FALSE(main.empty()) << "the main window did not appear: " << program.Errors();
  display_->Focus(main);
  display_->Keys("alt+p");
  display_->Type("555");
  if (c.addNameOpen) {
    ASSERT_TRUE(display_->OpenMenu("alt+b")) << "the Book menu did not open";
    display_->Keys("a");
    const std::string add = display_->WaitForWindow("Add Name");
    ASSERT_FALSE(add.empty()) << "the Add Name dialog did not appear";
    display_->Focus(add);
    display_->Type("Ada");
  } else {
    // A menu that opens after the typing shows that the keys before it
    // were taken: the display's events reach the program in order. (The
    // dialog's opening shows the same for the telephone.)
    ASSERT_TRUE(display_->OpenMenu("alt+b")) << "the Book menu did not open";
  }
  display_.reset();

  Person typed = Named("Turing", "Alan");
  typed.Phone = "555";
  const std::optional<int> code = program.Wait(10s);
  ASSERT_TRUE(code) << "still running without a display";
  const std::string errors = program.Errors();
  if (!c.readOnly) {
    EXPECT_EQ(*code, 0) << errors;
    EXPECT_EQ(ParseDirectory(ReadFile(folder.File()), LoadRules::Windows).Persons(),
              std::vector<Person>{typed});
    return;
  }
  EXPECT_EQ(*code, 1) << errors;
  EXPECT_EQ(ReadFile(folder.File()), oldBytes);
  EXPECT_NE(errors.find("tlrgui: Could not write "), std::string::npos) << errors;
  const fs::path rescue = RescueNamedIn(errors, "This directory is kept in\n");
  ASSERT_FALSE(rescue.empty()) << errors;
  EXPECT_EQ(rescue.parent_path(), folder.Path());
  EXPECT_EQ(ParseDirectory(ReadFile(rescue), LoadRules::Windows).Persons(),
            std::vector<Person>{typed});
}

INSTANTIATE_TEST_SUITE_P(Moments, TheDisplayGone, ::testing::ValuesIn(DisplayGoneCases), CaseName);

}  // namespace
}  // namespace tellora::reliability
