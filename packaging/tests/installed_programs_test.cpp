// The three programs as `make install` puts them, used the way a user of
// the installed package uses them: each started from a folder of its own,
// tlrgui through the desktop entry, and all three on one directory file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/program_process.h"
#include "tests/support/test_files.h"
#include "textmode/terminal/tests/tmux_session.h"
#include "windows/tests/private_display.h"

namespace tellora {
namespace {

namespace fs = std::filesystem;

using testing::OnPath;
using testing::PrivateDisplay;
using testing::ProgramProcess;
using testing::ProgramStart;
using testing::TemporaryFolder;
using textmode::testing::ShellQuoted;
using textmode::testing::TmuxSession;

constexpr const char* AdaCard =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lovelace;Ada;;;\r\nFN:Ada Lovelace\r\nEND:VCARD\r\n";

class InstalledPrograms : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "tmux"})
      if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed (make setup installs it)";
    ProgramProcess install({TELLORA_CMAKE, "--install", TELLORA_BUILD_DIR, "--prefix", "/usr"},
                           {.Environment = {{"DESTDIR", root_.Path().string()}}});
    ASSERT_EQ(install.Wait(), 0) << install.Errors();
  }

  fs::path Bin() const { return root_ / "usr/bin"; }
  fs::path DataFile() const { return home_ / ".local/share/tellora/TLRCARD.DAT"; }

  // The environment of a user of the installed programs: no variable that
  // names a file or a data folder, the programs on the PATH.
  std::map<std::string, std::optional<std::string>> UserEnvironment() const {
    return {{"HOME", home_.Path().string()},
            {"PATH", Bin().string() + ":" + std::getenv("PATH")},
            {"TELLORA_FILE", std::nullopt},
            {"XDG_DATA_HOME", std::nullopt}};
  }

  ProgramProcess Card(const std::vector<std::string>& arguments, const fs::path& folder) const {
    std::vector<std::string> command{(Bin() / "tlrcard").string()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return ProgramProcess(command, {.Folder = folder, .Environment = UserEnvironment()});
  }

  // The desktop entry's command, its field codes (%f, %U...) taken out.
  std::string DesktopCommand() const {
    std::ifstream entry(root_ / "usr/share/applications/tellora.desktop");
    for (std::string line; std::getline(entry, line);)
      if (line.rfind("Exec=", 0) == 0)
        return std::regex_replace(line.substr(5), std::regex("%[a-zA-Z]"), "");
    return "";
  }

  // TypeAPhoneInTlrgui() starts tlrgui as the desktop menu does, types a
  // telephone number for the highlighted person and ends it from the File
  // menu; its exit code.
  std::optional<int> TypeAPhoneInTlrgui(const std::string& phone, const fs::path& folder) {
    PrivateDisplay display;
    if (!display.Started()) return std::nullopt;
    auto environment = UserEnvironment();
    environment.insert({{"DISPLAY", display.Name()}, {"QT_QPA_PLATFORM", "xcb"}});
    ProgramProcess program({"/bin/sh", "-c", DesktopCommand()},
                           {.Folder = folder, .Environment = environment});
    const std::string main = display.WaitForWindow("Tellora");
    if (main.empty()) return std::nullopt;
    display.Focus(main);
    display.Keys("alt+p");
    display.Type(phone);
    display.Focus(main);
    if (!display.OpenMenu("alt+f")) return std::nullopt;
    display.Keys("x");
    return program.Wait();
  }

  TemporaryFolder root_;  // the DESTDIR of the install
  TemporaryFolder home_;
  TemporaryFolder importedIn_, windowIn_, terminalIn_, listedIn_;
};

TEST_F(InstalledPrograms, ShareOneFileInTheUsersDataFolderWhereverTheyAreStarted) {
  testing::WriteFile(importedIn_ / "ada.vcf", AdaCard);
  ProgramProcess import = Card({"import", "ada.vcf"}, importedIn_.Path());
  ASSERT_EQ(import.Wait(), 0) << import.Errors();
  ASSERT_TRUE(fs::exists(DataFile())) << import.Errors();
  struct stat status {};
  ASSERT_EQ(::stat(DataFile().parent_path().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);

  ASSERT_EQ(TypeAPhoneInTlrgui("0123", windowIn_.Path()), 0);

  std::string unset, set;
  for (const auto& [name, value] : UserEnvironment())
    (value ? set : unset) += value ? name + "=" + ShellQuoted(*value) + " " : "-u " + name + " ";
  TmuxSession terminal(terminalIn_.Path(), "env " + unset + set + "tlrtext");
  EXPECT_TRUE(terminal.WaitForText("LOVELACE, Ada")) << terminal.ScreenText();
  EXPECT_TRUE(terminal.WaitForText("0123")) << terminal.ScreenText();
  terminal.SendKeys({"M-x"});
  EXPECT_EQ(terminal.WaitForExit(), 0);

  ProgramProcess list = Card({"list"}, listedIn_.Path());
  EXPECT_EQ(list.Wait(), 0);
  EXPECT_EQ(list.Output(), "Lovelace\tAda\t0123\t\n");

  for (const fs::path& folder :
       {importedIn_.Path(), windowIn_.Path(), terminalIn_.Path(), listedIn_.Path(), Bin()})
    EXPECT_FALSE(fs::exists(folder / "TLRCARD.DAT")) << folder;
}

}  // namespace
}  // namespace tellora
