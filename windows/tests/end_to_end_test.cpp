// The real tlrgui under Xvfb on the xcb platform, driven by xdotool as a
// user would drive it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/directory_file.h"
#include "tests/support/program_process.h"
#include "tests/support/test_files.h"
#include "tests/support/test_persons.h"
#include "windows/tests/private_display.h"

namespace tellora {
namespace {

namespace fs = std::filesystem;

using testing::OnPath;
using testing::PrivateDisplay;
using testing::ProgramProcess;
using testing::ProgramStart;

class EndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "xwd", "convert", "compare"})
      if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed (make setup installs it)";
    display_ = std::make_unique<PrivateDisplay>();
    if (!display_->Started()) GTEST_SKIP() << "Xvfb could not start here";
    // The program keeps TLRCARD.DAT beside itself, so it runs from a copy.
    fs::copy_file(TLRGUI_BINARY, folder_ / "tlrgui");
  }
  void TearDown() override {
    program_.reset();
    display_.reset();
  }

  // StartProgram() starts the program with these arguments and variables
  // and gives its main window's id, empty when it did not appear.
  std::string StartProgram(
      const std::vector<std::string>& arguments = {},
      const std::map<std::string, std::optional<std::string>>& variables = {}) {
    std::vector<std::string> line{(folder_ / "tlrgui").string()};
    line.insert(line.end(), arguments.begin(), arguments.end());
    std::map<std::string, std::optional<std::string>> environment = variables;
    environment["DISPLAY"] = display_->Name();
    environment["QT_QPA_PLATFORM"] = "xcb";
    // Started from elsewhere: the file must still land beside the program.
    program_.emplace(line, ProgramStart{.Folder = "/", .Environment = environment});
    return display_->WaitForWindow("Tellora");
  }

  // PasteInto() puts a text on the desktop's clipboard, as another program
  // does, and pastes it with Ctrl+V into the box the Alt key goes to.
  bool PasteInto(const std::string& altKey, const std::string& text) {
    testing::TemporaryFolder clip;
    testing::WriteFile(clip / "text", text);
    // xclip stays behind to hand the text out; its output must not keep
    // the command waiting.
    display_->Run("xclip -selection clipboard -i " + (clip / "text").string() + " >/dev/null");
    bool offered = false;
    for (int wait = 0; wait < 200 && !offered; ++wait) {
      offered = display_->Run("xclip -selection clipboard -o") + "\n" == text + "\n";
      if (!offered) Pause(50);
    }
    if (!offered) return false;
    display_->Keys(altKey + " ctrl+v");
    return true;
  }

  // EndWithEscape() ends the program with Escape in the main window and
  // gives the directory it wrote, or nothing when it did not end well.
  std::optional<Directory> EndWithEscape() {
    display_->Keys("Escape");
    if (program_->Wait(std::chrono::seconds(10)) != 0) return std::nullopt;
    return ParseDirectory(testing::ReadFile(folder_.File()), LoadRules::Windows);
  }

  // ShowMainWindow() starts the program and focuses its main window; it
  // gives the window's id, empty when it did not appear.
  std::string ShowMainWindow() {
    std::string main = StartProgram();
    if (main.empty()) return main;
    display_->Focus(main);
    Pause(200);
    return main;
  }

  // ChooseFromMenu() opens a menu by its Alt key, chooses an item by its
  // key and focuses the window of this title that opens; its id, empty
  // when the menu or the window did not open.
  std::string ChooseFromMenu(const std::string& altKey, const std::string& itemKey,
                             const std::string& title) {
    if (!display_->OpenMenu(altKey)) return "";
    display_->Keys(itemKey);
    std::string window = display_->WaitForWindow(title);
    if (!window.empty()) display_->Focus(window);
    return window;
  }

  // ExitFromTheFileMenu() focuses the main window and chooses File > Exit;
  // the program's exit code, nothing when it did not end.
  std::optional<int> ExitFromTheFileMenu(const std::string& main) {
    display_->Focus(main);
    if (!display_->OpenMenu("alt+f")) return std::nullopt;
    display_->Keys("x");
    return program_->Wait(std::chrono::seconds(10));
  }

  // ClickAt() clicks the left button at a point of a window.
  void ClickAt(const std::string& window, int x, int y) {
    display_->Run("xdotool mousemove --sync --window " + window + " " + std::to_string(x) + " " +
                  std::to_string(y) + " click 1");
  }
  // PixelsThatDiffer() counts the pixels in which two screenshots differ.
  std::string PixelsThatDiffer(const std::string& before, const std::string& after) {
    return display_->Run("sh -c 'compare -metric AE " + before + " " + after + " null: 2>&1'");
  }
  static void Pause(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }

  std::unique_ptr<PrivateDisplay> display_;
  testing::TemporaryFolder folder_;
  std::optional<ProgramProcess> program_;
};

TEST_F(EndToEndTest, AddANameTypeANumberExitAndFindItInTheFile) {
  std::string main = ShowMainWindow();
  ASSERT_FALSE(main.empty()) << "the main window did not appear";
  display_->Screenshot(main, TELLORA_TEST_OUTPUT_DIR "/tlrgui-main-window.png");

  std::string add = ChooseFromMenu("alt+b", "a", "Add Name");
  ASSERT_FALSE(add.empty()) << "the Add Name dialog did not appear";
  display_->Type("Ada");
  display_->Keys("Tab");
  display_->Type("Lovelace");
  Pause(300);
  display_->Screenshot(add, TELLORA_TEST_OUTPUT_DIR "/tlrgui-add-name.png");
  display_->Keys("Return");
  Pause(500);

  display_->Focus(main);
  display_->Keys("alt+p");
  display_->Type("0123 456");
  Pause(300);
  display_->Screenshot(main, TELLORA_TEST_OUTPUT_DIR "/tlrgui-main-window-after-add.png");
  ASSERT_EQ(ExitFromTheFileMenu(main), 0)
      << "File > Exit did not end the program: " << program_->Errors();

  Directory directory = ParseDirectory(testing::ReadFile(folder_.File()), LoadRules::Windows);
  ASSERT_EQ(directory.Count(), 2);
  EXPECT_EQ(directory[0].Surname, "Lovelace");
  EXPECT_EQ(directory[0].FirstNames, "Ada");
  EXPECT_EQ(directory[0].Phone, "0123 456");
  EXPECT_EQ(directory[1].Surname, "Nobody");
  EXPECT_TRUE(fs::exists(TELLORA_TEST_OUTPUT_DIR "/tlrgui-main-window.png"));
  EXPECT_TRUE(fs::exists(TELLORA_TEST_OUTPUT_DIR "/tlrgui-add-name.png"));
}

// A click on the blank part of the name list leaves the window as it was,
// with the first entry still highlighted, and Remove removes that person.
TEST_F(EndToEndTest, AClickBelowTheLastEntryKeepsTheHighlightedPersonForRemove) {
  testing::WriteFile(folder_.File(),
                     DirectoryBytes(testing::DirectoryOf(
                         {testing::Named("Adams", "Ann"), testing::Named("Baker", "Bob")})));
  std::string main = ShowMainWindow();
  ASSERT_FALSE(main.empty()) << "the main window did not appear";
  const std::string before = TELLORA_TEST_OUTPUT_DIR "/tlrgui-before-blank-click.png";
  const std::string after = TELLORA_TEST_OUTPUT_DIR "/tlrgui-after-blank-click.png";
  display_->Screenshot(main, before);
  // Low in the list, which is 140 of the dialog's 250 units tall: far below
  // two entries, whatever the height of the menu bar.
  ClickAt(main, 90, 250);
  Pause(300);
  display_->Screenshot(main, after);
  EXPECT_EQ(PixelsThatDiffer(before, after), "0");

  ASSERT_FALSE(ChooseFromMenu("alt+b", "r", "Remove Name").empty()) << "Remove Name did not ask";
  display_->Keys("Return");
  Pause(300);
  ASSERT_EQ(ExitFromTheFileMenu(main), 0)
      << "File > Exit did not end the program: " << program_->Errors();
  Directory directory = ParseDirectory(testing::ReadFile(folder_.File()), LoadRules::Windows);
  ASSERT_EQ(directory.Count(), 1);
  EXPECT_EQ(directory[0].Surname, "Baker");
}

// On a display without a window manager, as this one is, no one but the
// program gives its windows the keyboard: the main window has it from the
// start and again after each dialog and message box, so keys reach it
// without a click.
TEST_F(EndToEndTest, WithoutAWindowManagerTheKeyboardStaysWithTheProgram) {
  testing::WriteFile(folder_.File(),
                     DirectoryBytes(testing::DirectoryOf(
                         {testing::Named("Adams", "Ann"), testing::Named("Baker", "Bob")})));
  const std::string main = StartProgram();
  ASSERT_FALSE(main.empty()) << "the main window did not appear";
  ASSERT_TRUE(display_->WaitForFocus(main)) << "the main window did not take the keyboard";
  display_->Keys("Down");
  struct Opening {
    const char* Keys;
    const char* Title;
  };
  for (const Opening& opening :
       {Opening{"alt+h a", "About Tellora"}, Opening{"alt+b r", "Remove Name"},
        Opening{"alt+b a", "Add Name"}}) {
    SCOPED_TRACE(opening.Title);
    display_->Keys(opening.Keys);
    const std::string window = display_->WaitForWindow(opening.Title);
    ASSERT_FALSE(window.empty()) << "it did not open";
    ASSERT_TRUE(display_->WaitForFocus(window)) << "it did not take the keyboard";
    // Escape closes each of them; in the main window it would end the program.
    display_->Keys("Escape");
    ASSERT_TRUE(display_->WaitForFocus(main)) << "the main window did not take the keyboard back";
  }
  display_->Keys("alt+p");
  display_->Type("42");
  display_->Keys("Escape");
  ASSERT_EQ(program_->Wait(std::chrono::seconds(10)), 0) << program_->Errors();
  Directory directory = ParseDirectory(testing::ReadFile(folder_.File()), LoadRules::Windows);
  ASSERT_EQ(directory.Count(), 2);
  EXPECT_EQ(directory[0].Phone, "");
  EXPECT_EQ(directory[1].Phone, "42") << "Down did not reach the name list";
}

// Pasted from another program through the desktop's clipboard: a letter
// the file's charset lacks comes as its closest letter or '?', a line
// break and a tab into a one-line box as blanks, and no box takes more
// than a field keeps.
TEST_F(EndToEndTest, WhatAnotherProgramPastesIsTakenAsTheFileCanKeepIt) {
  if (!OnPath("xclip")) GTEST_SKIP() << "xclip is not installed (make setup installs it)";
  const std::string main = StartProgram();
  ASSERT_FALSE(main.empty()) << "the main window did not appear";
  ASSERT_TRUE(display_->WaitForFocus(main));
  ASSERT_TRUE(PasteInto("alt+c", "Dvo\u0159\u00e1k, \u0141\u00f3d\u017a: \u03a9 \U0001F600"));
  ASSERT_TRUE(PasteInto("alt+e", "line1\nline2\ttab"));
  ASSERT_TRUE(PasteInto("alt+d", std::string(300, 'a')));
  const std::optional<Directory> written = EndWithEscape();
  ASSERT_TRUE(written) << program_->Errors();
  EXPECT_EQ((*written)[0].Comments,
            "Dvor\xE1k, L\xF3"
            "dz: ? ?");
  EXPECT_EQ((*written)[0].EMail, "LINE1 LINE2 TAB");
  EXPECT_EQ((*written)[0].Address, std::string(255, 'a'));
}

// The charset the file's bytes are written in: Windows-1252, unless the
// option or else the environment names code page 437.
struct CharsetChoice {
  const char* Name;
  std::vector<std::string> Arguments;
  std::optional<std::string> Variable;
  const char* Written;  // "ü" as the file keeps it
};

std::ostream& operator<<(std::ostream& out, const CharsetChoice& choice) {
  return out << choice.Name;
}

class EndToEndCharsetTest : public EndToEndTest,
                            public ::testing::WithParamInterface<CharsetChoice> {};

TEST_P(EndToEndCharsetTest, ALetterTypedIsWrittenInTheChosenCharset) {
  const CharsetChoice& choice = GetParam();
  const std::string main = StartProgram(choice.Arguments, {{"TELLORA_CHARSET", choice.Variable}});
  ASSERT_FALSE(main.empty()) << "the main window did not appear";
  ASSERT_TRUE(display_->WaitForFocus(main));
  display_->Keys("alt+c");
  display_->Type("M\u00fcller");
  const std::optional<Directory> written = EndWithEscape();
  ASSERT_TRUE(written) << program_->Errors();
  EXPECT_EQ((*written)[0].Comments, std::string("M") + choice.Written + "ller");
}

INSTANTIATE_TEST_SUITE_P(
    Choices, EndToEndCharsetTest,
    ::testing::Values(
        CharsetChoice{"Windows1252ByDefault", {}, std::nullopt, "\xFC"},
        CharsetChoice{"Cp437ByTheVariable", {}, "cp437", "\x81"},
        CharsetChoice{"Cp437ByTheOption", {"--charset", "cp437"}, std::nullopt, "\x81"},
        CharsetChoice{
            "TheOptionBeforeTheVariable", {"--charset", "windows-1252"}, "cp437", "\xFC"}),
    [](const auto& testInfo) { return std::string(testInfo.param.Name); });

}  // namespace
}  // namespace tellora
