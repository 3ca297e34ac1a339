// The real tlrgui under Xvfb on the xcb platform, driven by xdotool as a
// user would drive it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "core/directory_file.h"
#include "tests/support/test_files.h"
#include "tests/support/test_persons.h"

namespace tellora {
namespace {

namespace fs = std::filesystem;

bool OnPath(const char* program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// The output of a shell command, without the last line end.
std::string Output(const std::string& command) {
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    ::pclose(pipe);
  }
  while (!output.empty() && output.back() == '\n') output.pop_back();
  return output;
}

// An X server of our own on a display number it picks itself.
class PrivateDisplay {
 public:
  PrivateDisplay() {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      ::dup2(null, 2);
      std::string fd = std::to_string(fds[1]);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
               "tcp", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    // Xvfb writes its display number and a line end once it takes clients.
    std::string number;
    char byte = 0;
    while (::read(fds[0], &byte, 1) == 1 && byte != '\n') number.push_back(byte);
    ::close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
    // A client may still be refused for a moment; wait until one gets in.
    for (int wait = 0; wait < 100 && Started(); ++wait) {
      if (!Run("xdotool getdisplaygeometry").empty()) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    display_.clear();
  }
  ~PrivateDisplay() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  bool Started() const { return display_.size() > 1; }
  const std::string& Name() const { return display_; }

  // Run() runs an X client on this display and gives its output.
  std::string Run(const std::string& command) const {
    return Output("DISPLAY=" + display_ + " timeout 20 " + command + " 2>/dev/null");
  }
  void Screenshot(const std::string& window, const std::string& png) const {
    Run("sh -c 'xwd -silent -id " + window + " | convert xwd:- " + png + "'");
  }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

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
    if (program_ > 0) {
      ::kill(program_, SIGKILL);
      ::waitpid(program_, nullptr, 0);
    }
    display_.reset();
  }

  // ShowMainWindow() starts the program and focuses its main window; it
  // gives the window's id, empty when it did not appear.
  std::string ShowMainWindow() {
    StartProgram();
    std::string main = WaitForWindow("Tellora");
    if (main.empty()) return main;
    display_->Run("xdotool windowfocus --sync " + main);
    Pause(500);
    return main;
  }

  void StartProgram() {
    program_ = ::fork();
    if (program_ == 0) {
      ::setenv("DISPLAY", display_->Name().c_str(), 1);
      ::setenv("QT_QPA_PLATFORM", "xcb", 1);
      // Started from elsewhere: the file must still land beside the program.
      if (::chdir("/") != 0) ::_exit(126);
      std::string binary = (folder_.Path() / "tlrgui").string();
      ::execl(binary.c_str(), "tlrgui", static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }

  // WaitForExit() gives the exit code, or -1 when the program is still running.
  int WaitForExit(std::chrono::seconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      int status = 0;
      if (::waitpid(program_, &status, WNOHANG) == program_) {
        program_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
  }

  std::string WaitForWindow(const std::string& title) {
    return display_->Run("xdotool search --sync --onlyvisible --name '^" + title + "$'");
  }
  // OpenMenu() presses the menu's Alt key and waits until the drop-down
  // menu is on the screen, a second window of the program.
  bool OpenMenu(const std::string& altKey) {
    Keys(altKey);
    for (int wait = 0; wait < 100; ++wait) {
      std::string windows = display_->Run("xdotool search --onlyvisible --classname tlrgui");
      if (std::count(windows.begin(), windows.end(), '\n') >= 1) {
        Pause(300);  // the menu needs a moment to be painted and take keys
        return true;
      }
      Pause(50);
    }
    return false;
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
  void Keys(const std::string& keys) { display_->Run("xdotool key --delay 80 " + keys); }
  void Type(const std::string& text) { display_->Run("xdotool type --delay 60 '" + text + "'"); }
  static void Pause(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }

  std::unique_ptr<PrivateDisplay> display_;
  testing::TemporaryFolder folder_;
  pid_t program_ = -1;
};

TEST_F(EndToEndTest, AddANameTypeANumberExitAndFindItInTheFile) {
  std::string main = ShowMainWindow();
  ASSERT_FALSE(main.empty()) << "the main window did not appear";
  display_->Screenshot(main, TELLORA_TEST_OUTPUT_DIR "/tlrgui-main-window.png");

  ASSERT_TRUE(OpenMenu("alt+b")) << "the Book menu did not open";
  Keys("a");
  std::string add = WaitForWindow("Add Name");
  ASSERT_FALSE(add.empty()) << "the Add Name dialog did not appear";
  display_->Run("xdotool windowfocus --sync " + add);
  Type("Ada");
  Keys("Tab");
  Type("Lovelace");
  Pause(300);
  display_->Screenshot(add, TELLORA_TEST_OUTPUT_DIR "/tlrgui-add-name.png");
  Keys("Return");
  Pause(500);

  display_->Run("xdotool windowfocus --sync " + main);
  Keys("alt+p");
  Type("0123 456");
  Pause(300);
  display_->Screenshot(main, TELLORA_TEST_OUTPUT_DIR "/tlrgui-main-window-after-add.png");
  ASSERT_TRUE(OpenMenu("alt+f")) << "the File menu did not open";
  Keys("x");
  ASSERT_EQ(WaitForExit(std::chrono::seconds(10)), 0) << "File > Exit did not end the program";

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
  testing::WriteFile(
      folder_.File(),
      DirectoryBytes(testing::DirectoryOf(
          {testing::Named("Adams", "Ann"), testing::Named("Baker", "Bob")}, IndexBase::FromZero)));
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

  ASSERT_TRUE(OpenMenu("alt+b")) << "the Book menu did not open";
  Keys("r");
  std::string question = WaitForWindow("Remove Name");
  ASSERT_FALSE(question.empty()) << "Remove Name did not ask";
  display_->Run("xdotool windowfocus --sync " + question);
  Keys("Return");
  Pause(300);
  display_->Run("xdotool windowfocus --sync " + main);
  ASSERT_TRUE(OpenMenu("alt+f")) << "the File menu did not open";
  Keys("x");
  ASSERT_EQ(WaitForExit(std::chrono::seconds(10)), 0) << "File > Exit did not end the program";
  Directory directory = ParseDirectory(testing::ReadFile(folder_.File()), LoadRules::Windows);
  ASSERT_EQ(directory.Count(), 1);
  EXPECT_EQ(directory[0].Surname, "Baker");
}

}  // namespace
}  // namespace tellora
