// Two programs on one TLRCARD.DAT, each started before the other quits,
// each adding a person: the one that quits first saves, the other finds
// the file changed, does not write over it, keeps its session in a rescue
// file and says so. Both persons survive. The real tlrtext runs in tmux,
// the real tlrgui under Xvfb.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/reliability/reliability_support.h"
#include "tests/reliability/text_session_steps.h"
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

// One tlrtext in a terminal wide enough for its failure text to stay on
// one line a sentence.
std::unique_ptr<TmuxSession> StartText(const fs::path& folder) {
  return std::make_unique<TmuxSession>(
      folder, "TERM=tmux-256color LANG=C.UTF-8 " + ShellQuoted(TELLORA_TLRTEXT), 160, 25);
}

class TwoPrograms : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    WriteFile(folder_.File(), testing::FileImage({Named("Turing", "Alan")}));
  }

  // The persons in a file, by the text program's rules.
  static std::vector<Person> PersonsIn(const fs::path& file) {
    return ParseDirectory(ReadFile(file), LoadRules::TextMode).Persons();
  }
  // The rescue files in the folder.
  std::vector<fs::path> RescueFiles() const {
    std::vector<fs::path> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_.Path()))
      if (entry.path().filename().string().rfind("TLRCARD-unsaved-", 0) == 0)
        found.push_back(entry.path());
    return found;
  }
  // QuitTextProgramThatFindsTheFileChanged() quits a text program with
  // Alt-X after another program saved, and checks that it ends with 1, the
  // file as it was, and what it left in its terminal: the failure, and the
  // rescue file it names, which holds `rescued`.
  void QuitTextProgramThatFindsTheFileChanged(const TmuxSession& session,
                                              const std::vector<Person>& rescued) const {
    const std::vector<Person> inTheFile = PersonsIn(folder_.File());
    session.SendKeys({"M-x"});
    EXPECT_TRUE(textmode::testing::EndWithoutSaving(session)) << session.ScreenText();
    EXPECT_EQ(session.WaitForExit(), 1) << session.ScreenText();
    EXPECT_EQ(PersonsIn(folder_.File()), inTheFile);
    const std::string after = ScreenLeftBy(session);
    EXPECT_NE(after.find("FATAL ERROR: Could not write to file TLRCARD.DAT!"), std::string::npos);
    EXPECT_NE(after.find("it was changed by another program since it was read"), std::string::npos)
        << after;
    const std::vector<fs::path> rescues = RescueFiles();
    ASSERT_EQ(rescues.size(), 1u) << after;
    EXPECT_NE(after.find("Your changes are kept in " + rescues[0].string()), std::string::npos)
        << after;
    EXPECT_EQ(PersonsIn(rescues[0]), rescued);
  }

  TemporaryFolder folder_;
  const Person alpha_ = Named("Alpha", "Ann");
  const Person beta_ = Named("Beta", "Bob");
  const Person turing_ = Named("Turing", "Alan");
};

TEST_F(TwoPrograms, TwoTextProgramsKeepBothSessions) {
  const auto first = StartText(folder_.Path());
  const auto second = StartText(folder_.Path());
  ASSERT_TRUE(first->WaitForText("TURING, Alan")) << first->ScreenText();
  ASSERT_TRUE(second->WaitForText("TURING, Alan")) << second->ScreenText();
  AddInText(*first, "Ann", "Alpha");
  AddInText(*second, "Bob", "Beta");

  first->SendKeys({"M-x"});
  EXPECT_EQ(first->WaitForExit(), 0) << first->ScreenText();
  EXPECT_EQ(PersonsIn(folder_.File()), (std::vector<Person>{alpha_, turing_}));
  QuitTextProgramThatFindsTheFileChanged(*second, {beta_, turing_});
}

// A text program whose session changed nothing ends with 0 and without a
// word, whether the file is as it read it (then it writes nothing, the
// file keeps its inode and its time) or another program saved it since
// (that one's file stands).
TEST_F(TwoPrograms, ATextProgramThatChangedNothingWritesNothingAndRaisesNoAlarm) {
  const auto first = StartText(folder_.Path());
  const auto second = StartText(folder_.Path());
  ASSERT_TRUE(first->WaitForText("TURING, Alan")) << first->ScreenText();
  ASSERT_TRUE(second->WaitForText("TURING, Alan")) << second->ScreenText();
  struct stat read {};
  ASSERT_EQ(::stat(folder_.File().c_str(), &read), 0);
  const auto quitUnchanged = [](const TmuxSession& session) {
    session.SendKeys({"M-x"});
    EXPECT_EQ(session.WaitForExit(), 0) << session.ScreenText();
    EXPECT_EQ(ScreenLeftBy(session).find("FATAL ERROR"), std::string::npos)
        << ScreenLeftBy(session);
  };
  quitUnchanged(*StartText(folder_.Path()));
  struct stat after {};
  ASSERT_EQ(::stat(folder_.File().c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, read.st_ino);
  EXPECT_EQ(after.st_mtim.tv_nsec, read.st_mtim.tv_nsec);

  AddInText(*first, "Ann", "Alpha");
  first->SendKeys({"M-x"});
  EXPECT_EQ(first->WaitForExit(), 0) << first->ScreenText();
  quitUnchanged(*second);
  EXPECT_EQ(PersonsIn(folder_.File()), (std::vector<Person>{alpha_, turing_}));
  EXPECT_TRUE(RescueFiles().empty());
}

// Both terminals closed at the same moment, as when the desktop session
// that holds them ends: the two saves run at once, and the one that comes
// second must still find the file changed rather than write over it.
TEST_F(TwoPrograms, TwoTextProgramsHungUpTogetherKeepBothSessions) {
  const auto first = StartText(folder_.Path());
  const auto second = StartText(folder_.Path());
  ASSERT_TRUE(first->WaitForText("TURING, Alan")) << first->ScreenText();
  ASSERT_TRUE(second->WaitForText("TURING, Alan")) << second->ScreenText();
  AddInText(*first, "Ann", "Alpha");
  AddInText(*second, "Bob", "Beta");

  const int programs[] = {first->ProgramId(), second->ProgramId()};
  for (int program : programs) ::kill(program, SIGHUP);
  const std::optional<int> firstExit = first->WaitForExit();
  const std::optional<int> secondExit = second->WaitForExit();
  ASSERT_TRUE(firstExit && secondExit);
  ASSERT_EQ(*firstExit + *secondExit, 1) << "exit codes " << *firstExit << " and " << *secondExit;
  const std::vector<Person> firsts = {alpha_, turing_};
  const std::vector<Person> seconds = {beta_, turing_};
  EXPECT_EQ(PersonsIn(folder_.File()), *firstExit == 0 ? firsts : seconds);
  const std::vector<fs::path> rescues = RescueFiles();
  ASSERT_EQ(rescues.size(), 1u);
  EXPECT_EQ(PersonsIn(rescues[0]), *firstExit == 0 ? seconds : firsts);
}

// The windowed program beside a text program, under an X server of the
// test's own.
class WindowedAndTextProgram : public TwoPrograms {
 protected:
  void SetUp() override {
    TwoPrograms::SetUp();
    if (IsSkipped()) return;
    for (const char* tool : {"Xvfb", "xdotool"})
      if (!testing::OnPath(tool)) GTEST_SKIP() << tool << " is not installed";
    display_.emplace();
    if (!display_->Started()) GTEST_SKIP() << "Xvfb could not start here";
    windowed_.emplace(
        std::vector<std::string>{TELLORA_TLRGUI, folder_.File().string()},
        testing::ProgramStart{folder_.Path(),
                              {{"DISPLAY", display_->Name()}, {"QT_QPA_PLATFORM", "xcb"}}});
    main_ = display_->WaitForWindow("Tellora");
    ASSERT_FALSE(main_.empty()) << "the main window did not appear: " << windowed_->Errors();
    display_->Focus(main_);
    text_ = StartText(folder_.Path());
    ASSERT_TRUE(text_->WaitForText("TURING, Alan")) << text_->ScreenText();
  }

  // AddInWindow() adds a person through Book > Add name.
  void AddInWindow(const std::string& firstNames, const std::string& surname) const {
    ASSERT_TRUE(display_->OpenMenu("alt+b")) << "the Book menu did not open";
    display_->Keys("a");
    const std::string add = display_->WaitForWindow("Add Name");
    ASSERT_FALSE(add.empty()) << "the Add Name dialog did not appear";
    display_->Focus(add);
    display_->Type(firstNames);
    display_->Keys("Tab");
    display_->Type(surname);
    display_->Keys("Return");
    // The dialog closes once the person is in the directory.
    ASSERT_TRUE(WindowGone("Add Name")) << "the Add Name dialog stayed";
    display_->Focus(main_);
  }
  // WindowGone() waits until no window of this title shows any more.
  bool WindowGone(const std::string& title) const {
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (!display_->Run("xdotool search --onlyvisible --name '^" + title + "$'").empty()) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(20ms);
    }
    return true;
  }
  void ExitFromTheMenu() const {
    ASSERT_TRUE(display_->OpenMenu("alt+f")) << "the File menu did not open";
    display_->Keys("x");
  }
  // AnswerTheNextBox() presses Enter, the default button, in the next box
  // the program opens over its main window (a box has the same title).
  void AnswerTheNextBox() {
    std::string box;
    for (int wait = 0; wait < 100 && box.empty(); ++wait) {
      std::istringstream windows(display_->WaitForWindow("Tellora"));
      for (std::string window; std::getline(windows, window);)
        if (window != main_ && window != answered_) box = window;
      if (box.empty()) std::this_thread::sleep_for(50ms);
    }
    ASSERT_FALSE(box.empty()) << "no box opened";
    answered_ = box;
    display_->Focus(box);
    display_->Keys("Return");
  }

  std::optional<PrivateDisplay> display_;
  std::optional<ProgramProcess> windowed_;
  std::string main_;
  std::string answered_;
  std::unique_ptr<TmuxSession> text_;
};

TEST_F(WindowedAndTextProgram, TheWindowedProgramQuitsFirst) {
  ASSERT_NO_FATAL_FAILURE(AddInWindow("Ann", "Alpha"));
  AddInText(*text_, "Bob", "Beta");
  ASSERT_NO_FATAL_FAILURE(ExitFromTheMenu());
  EXPECT_EQ(windowed_->Wait(10s), 0) << windowed_->Errors();
  EXPECT_EQ(PersonsIn(folder_.File()), (std::vector<Person>{alpha_, turing_}));
  QuitTextProgramThatFindsTheFileChanged(*text_, {beta_, turing_});
}

// Its box offers Keep both first: Enter keeps both, and the second box
// names the rescue file.
TEST_F(WindowedAndTextProgram, TheTextProgramQuitsFirst) {
  AddInText(*text_, "Bob", "Beta");
  ASSERT_NO_FATAL_FAILURE(AddInWindow("Ann", "Alpha"));
  text_->SendKeys({"M-x"});
  EXPECT_EQ(text_->WaitForExit(), 0) << text_->ScreenText();
  EXPECT_EQ(PersonsIn(folder_.File()), (std::vector<Person>{beta_, turing_}));
  ASSERT_NO_FATAL_FAILURE(ExitFromTheMenu());
  ASSERT_NO_FATAL_FAILURE(AnswerTheNextBox());
  ASSERT_NO_FATAL_FAILURE(AnswerTheNextBox());
  EXPECT_EQ(windowed_->Wait(10s), 1) << windowed_->Errors();
  EXPECT_EQ(PersonsIn(folder_.File()), (std::vector<Person>{beta_, turing_}));
  const std::vector<fs::path> rescues = RescueFiles();
  ASSERT_EQ(rescues.size(), 1u);
  EXPECT_EQ(PersonsIn(rescues[0]), (std::vector<Person>{alpha_, turing_}));
}

}  // namespace
}  // namespace tellora::reliability
