// TLRTEXT itself in tmux at 80 by 25: what a person sees, types and finds
// in TLRCARD.DAT afterwards.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "core/directory_file.h"
#include "tests/reliability/reliability_support.h"
#include "tests/support/test_files.h"
#include "tests/support/test_persons.h"
#include "textmode/terminal/tests/tmux_session.h"

namespace tellora::textmode::testing {
namespace {

namespace fs = std::filesystem;

const std::string EmptyMarker = "<< EMPTY TELLORA >>";
const std::string FailureLine = "FATAL ERROR: Could not write to file TLRCARD.DAT!";

using tellora::testing::FileImage;
using tellora::testing::Named;
using tellora::testing::NumberedPersons;
using tellora::testing::SampleDirectory;

// The rows of one of the program's golden screens: 25 of text, then 25 of
// attributes.
std::vector<std::string> GoldenRows(const std::string& name) {
  std::ifstream in(fs::path(TELLORA_GOLDEN_FOLDER) / (name + ".txt"), std::ios::binary);
  std::vector<std::string> rows;
  for (std::string line; rows.size() < 50 && std::getline(in, line);) {
    if (rows.size() < 25) line.erase(line.find_last_not_of(' ') + 1);
    rows.push_back(line);
  }
  return rows;
}

std::string Repeated(const std::string& text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += text;
  return repeated;
}

// The PC colour that a terminal colour shows (red is 1 there, 4 here).
int PcColour(int terminalColour) {
  constexpr int Base[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return Base[terminalColour & 7] + (terminalColour & 8);
}

// AttributeRows() reads the attribute byte of every cell back from the
// colour codes of a pane captured with them, two hex digits a cell, as
// the golden files write them. The codes carry over from row to row.
std::vector<std::string> AttributeRows(const std::vector<std::string>& coded) {
  int foreground = 7;
  int background = 0;
  bool blink = false;
  std::vector<std::string> rows;
  for (const std::string& line : coded) {
    std::string row;
    for (std::size_t at = 0; at < line.size();) {
      if (line.compare(at, 2, "\x1b[") == 0) {
        std::size_t end = line.find('m', at);
        std::istringstream codes(line.substr(at + 2, end - at - 2));
        std::vector<int> numbers;
        for (std::string code; std::getline(codes, code, ';');) {
          numbers.push_back(code.empty() ? 0 : std::stoi(code));
        }
        for (std::size_t i = 0; i < numbers.size(); ++i) {
          int n = numbers[i];
          if (n == 0) foreground = 7, background = 0, blink = false;
          if (n == 5) blink = true;
          if (n == 25) blink = false;
          if (n >= 30 && n <= 37) foreground = PcColour(n - 30);
          if (n == 39) foreground = 7;
          if (n >= 40 && n <= 47) background = PcColour(n - 40);
          if (n == 49) background = 0;
          if (n >= 90 && n <= 97) foreground = PcColour(n - 90 + 8);
          if ((n == 38 || n == 48) && i + 2 < numbers.size() && numbers[i + 1] == 5) {
            (n == 38 ? foreground : background) = PcColour(numbers[i + 2]);
            i += 2;
          }
        }
        at = end + 1;
        continue;
      }
      if (line[at] == '\x1b' || line[at] == '\x0e' || line[at] == '\x0f') {
        ++at;  // a character set change: no cell
        continue;
      }
      do ++at;  // the rest of this character's UTF-8 bytes
      while (at < line.size() && (static_cast<unsigned char>(line[at]) & 0xC0) == 0x80);
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02X", (blink ? 0x80 : 0) | background << 4 | foreground);
      row += hex;
    }
    rows.push_back(row);
  }
  return rows;
}

// Running() is false once a process has ended, also while it waits, a
// zombie, for a parent to collect its status.
bool Running(int process) {
  std::ifstream status("/proc/" + std::to_string(process) + "/stat");
  std::string id, name, state;
  if (!(status >> id >> name >> state)) return false;
  return state != "Z" && state != "X";
}

struct RunOptions {
  std::string Terminal = "tmux-256color";
  std::string Language = "C.UTF-8";
  bool Unprivileged = false;   // as the user nobody
  std::string Variables = "";  // more NAME=value words for env
  std::string Arguments = "";  // the program's command line, quoted for the shell
  std::string Before = "";     // shell commands run first, as "ulimit -f 8; "
};

class TlrtextInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  }

  void TearDown() override { session.reset(); }

  void Start(const RunOptions& options = {}, int rows = 25) {
    std::string program = TELLORA_TLRTEXT;
    // The other user runs a copy: the build folder may be in a checkout
    // closed to everyone else.
    if (options.Unprivileged) program = tellora::testing::CopyForEveryUser(program, programCopy);
    std::string command =
        "env -u LC_ALL -u LC_CTYPE -u LC_MESSAGES -u TELLORA_FILE TERM=" + options.Terminal +
        " LANG=" + options.Language + " " + options.Variables + " " + ShellQuoted(program) + " " +
        options.Arguments;
    if (options.Unprivileged) {
      command = "setpriv --reuid=65534 --regid=65534 --clear-groups " + command;
    }
    session.emplace(folder, options.Before + command, 80, rows);
  }

  fs::path File() const { return temporary.File(); }
  void WriteFile(const std::string& bytes) const { tellora::testing::WriteFile(File(), bytes); }
  std::string FileBytes() const { return tellora::testing::ReadFile(File()); }

  bool WaitForFile(const std::string& bytes) const {
    for (int tries = 0; tries < 500; ++tries) {
      if (FileBytes() == bytes) return true;
      usleep(20000);
    }
    return false;
  }

  // QuitAndExpectSaved() quits with Alt-X and expects the exit code 0 and
  // the file to hold these persons.
  void QuitAndExpectSaved(const std::vector<Person>& persons) const {
    session->SendKeys({"M-x"});
    EXPECT_EQ(session->WaitForExit(), 0) << session->ScreenText();
    EXPECT_EQ(FileBytes(), FileImage(persons));
  }

  // Given back: the program's alternate screen is gone and the cursor shows.
  void ExpectTerminalGivenBack() const {
    EXPECT_EQ(session->TerminalAfterExit(), "0 1") << "alternate screen and cursor flags";
  }

  // The pane shows the golden screen, characters and attributes; in a
  // pane of 24 rows, without the golden screen's first row.
  void ExpectScreenIsGolden(const std::string& name, std::size_t paneRows = 25) const {
    std::vector<std::string> expected = GoldenRows(name);
    ASSERT_EQ(expected.size(), 50U) << "no golden screen " << name;
    std::vector<std::string> shown = session->Screen();
    shown.resize(paneRows);
    std::vector<std::string> attributes = AttributeRows(session->Screen(true));
    attributes.resize(paneRows);
    const std::size_t leftOut = 25 - paneRows;
    for (std::size_t row = 0; row < paneRows; ++row) {
      EXPECT_EQ(shown[row], expected[leftOut + row])
          << "characters of row " << row + 1 << " of " << name;
      EXPECT_EQ(attributes[row], expected[25 + leftOut + row])
          << "attributes of row " << row + 1 << " of " << name;
    }
  }

  // WaitForGolden() waits until the pane's text is the golden screen's,
  // drawn whole (a screen comes in more than one read of the terminal),
  // and then compares characters and attributes.
  void WaitForGolden(const std::string& name, std::size_t paneRows = 25) const {
    std::vector<std::string> golden = GoldenRows(name);
    golden.resize(25);
    const std::vector<std::string> expected(golden.end() - static_cast<long>(paneRows),
                                            golden.end());
    EXPECT_TRUE(session->WaitFor([&expected](std::vector<std::string> rows) {
      rows.resize(expected.size());
      return rows == expected;
    })) << name
        << "\n"
        << session->ScreenText();
    ExpectScreenIsGolden(name, paneRows);
  }

  tellora::testing::TemporaryFolder temporary;
  fs::path folder = temporary.Path();
  tellora::testing::TemporaryFolder programCopy;
  std::optional<TmuxSession> session;
};

TEST_F(TlrtextInTmux, WithoutAFileShowsTheEmptyMarkerAndAltXWritesAnEmptyDirectory) {
  Start();
  WaitForGolden("empty_directory");
  session->SendKeys({"M-x"});
  EXPECT_EQ(session->WaitForExit(), 0) << session->ScreenText();
  EXPECT_EQ(FileBytes(), std::string("\0\0", 2));
  ExpectTerminalGivenBack();
  for (const std::string& row : session->ScreenAfterExit()) EXPECT_EQ(row, "");
}

// The file the command line or TELLORA_FILE names is the one read and
// written; the current folder's is left alone.
TEST_F(TlrtextInTmux, ReadsAndWritesTheFileTheCommandLineOrTheVariableNames) {
  const std::string unsorted = FileImage({Named("Turing", "Alan"), Named("Byron", "Ada")});
  const std::string sorted = FileImage({Named("Byron", "Ada"), Named("Turing", "Alan")});
  fs::path variable = folder / "variable.dat";
  for (const auto& [options, file] :
       {std::pair<RunOptions, fs::path>{{.Arguments = "argument.dat"}, folder / "argument.dat"},
        {{.Variables = "TELLORA_FILE=" + ShellQuoted(variable.string())}, variable},
        {{.Variables = "TELLORA_FILE=" + ShellQuoted(variable.string()), .Arguments = "both.dat"},
         folder / "both.dat"}}) {
    tellora::testing::WriteFile(file, unsorted);
    Start(options);
    ASSERT_TRUE(session->WaitForText("BYRON, Ada")) << options.Arguments << session->ScreenText();
    session->SendKeys({"M-x"});
    EXPECT_EQ(session->WaitForExit(), 0) << session->ScreenText();
    EXPECT_EQ(tellora::testing::ReadFile(file), sorted) << file;
  }
  EXPECT_FALSE(fs::exists(File()));
}

// The main screen with the details of the first person, colours and all,
// as the program's own golden file has it.
TEST_F(TlrtextInTmux, ShowsTheFinishedMainScreen) {
  WriteFile(FileImage(SampleDirectory()));
  Start();
  WaitForGolden("main_screen");
  session->SendKeys({"M-x"});
  EXPECT_EQ(session->WaitForExit(), 0) << session->ScreenText();
}

TEST_F(TlrtextInTmux, BrowsesTwentyFivePersonsWithPageDownAndALetter) {
  std::string image = FileImage(NumberedPersons(25));
  WriteFile(image);
  Start();
  ASSERT_TRUE(session->WaitForText("P0001, F0001")) << session->ScreenText();
  session->SendKeys({"PageDown"});
  WaitForGolden("list_scrolled");

  session->SendText("p");  // the first P: back to the top of the list
  ASSERT_TRUE(session->WaitForNoText("P0011, F0011")) << session->ScreenText();
  std::vector<std::string> rows = session->Screen();
  for (int i = 1; i <= 10; ++i) {
    std::string number = std::string(i < 10 ? "000" : "00") + std::to_string(i);
    EXPECT_EQ(rows[static_cast<std::size_t>(2 + i)].substr(0, 3 * 3 + 2 + 12),
              "░░║  P" + number + ", F" + number)
        << "row " << 3 + i;
  }
  std::vector<std::string> attributes = AttributeRows(session->Screen(true));
  EXPECT_EQ(attributes[3].substr(2 * 4, 2 * 30), Repeated("4F", 30)) << "highlight in row 4";
  EXPECT_EQ(attributes[4].substr(2 * 4, 2 * 30), Repeated("0F", 30));

  session->SendText("z");  // nobody: the blinking box for three seconds
  ASSERT_TRUE(session->WaitForText("** NONE FOUND **")) << session->ScreenText();
  attributes = AttributeRows(session->Screen(true));
  EXPECT_EQ(attributes[11].substr(2 * 29, 2 * 20), "4F4F" + Repeated("CF", 16) + "4F4F")
      << "the box's text blinks";
  ASSERT_TRUE(session->WaitForNoText("** NONE FOUND **")) << session->ScreenText();

  session->SendKeys({"Escape", "x"});  // Esc and x at once are Alt-X
  EXPECT_EQ(session->WaitForExit(), 0) << session->ScreenText();
  EXPECT_EQ(FileBytes(), image);
}

// Ctrl-C is a key like any other: the program stays, reads the keys after
// it, and quits only on Alt-X.
TEST_F(TlrtextInTmux, CtrlCDoesNotStopTheProgram) {
  Start();
  ASSERT_TRUE(session->WaitForText(EmptyMarker));
  session->SendKeys({"C-c", "C-\\", "C-z", "F1"});
  ASSERT_TRUE(session->WaitForText("TELLORA HELP")) << "the key after them is read";
  EXPECT_FALSE(session->WaitForExit(0ms).has_value());
  session->SendKeys({"Enter"});
  ASSERT_TRUE(session->WaitForNoText("TELLORA HELP"));
  session->SendKeys({"M-x"});
  EXPECT_EQ(session->WaitForExit(), 0) << session->ScreenText();
}

// Alt with a digit, punctuation, Space or an accented letter is a key that
// every screen ignores, not Esc and then the character: nothing is typed
// into the telephone field or a name, and the menu stays open for the 2
// after them. Only Alt-X acts.
TEST_F(TlrtextInTmux, AltCombinationsOtherThanAltXDoNothing) {
  WriteFile(FileImage({Named("Turing", "Alan"), Named("Byron", "Ada")}));
  Start();
  ASSERT_TRUE(session->WaitForText("BYRON, Ada")) << session->ScreenText();
  const std::vector<std::string> altKeys = {"M-1", "M--", "M-Space", "M-(", "M-'", "M-é", "M-5"};
  session->SendKeys({"Tab", "Tab"});  // the telephone field
  session->SendKeys(altKeys);
  session->SendText("7");
  session->SendKeys({"F10"});
  ASSERT_TRUE(session->WaitForText("MAIN  MENU")) << session->ScreenText();
  session->SendKeys(altKeys);
  session->SendText("2");  // by first names, when the menu is still open
  ASSERT_TRUE(session->WaitForText("Ada Byron")) << session->ScreenText();
  session->SendKeys({"IC"});
  ASSERT_TRUE(session->WaitForText("ADD PERSON")) << session->ScreenText();
  session->SendKeys(altKeys);
  session->SendText("Zoe");
  session->SendKeys({"Enter", "Enter"});
  ASSERT_TRUE(session->WaitForNoText("ADD PERSON")) << session->ScreenText();
  Person ada = Named("Byron", "Ada");
  ada.Phone = "7";
  QuitAndExpectSaved({ada, Named("Turing", "Alan"), Named("", "Zoe")});
}

struct EndingSignal {
  const char* Name;
  int Signal;
};

std::ostream& operator<<(std::ostream& out, const EndingSignal& s) { return out << s.Name; }

class TlrtextSignalTest : public TlrtextInTmux,
                          public ::testing::WithParamInterface<EndingSignal> {};

// A hang-up or terminate saves as Alt-X does, with the edit typed before it.
TEST_P(TlrtextSignalTest, SavesTheDirectoryAndEndsWithZero) {
  WriteFile(FileImage({Named("Turing", "Alan"), Named("Byron", "Ada")}));
  Start();
  ASSERT_TRUE(session->WaitForText("BYRON, Ada")) << session->ScreenText();
  session->SendKeys({"Tab", "Tab"});
  session->SendText("0171");
  ASSERT_TRUE(session->WaitForText("0171")) << session->ScreenText();
  ASSERT_EQ(kill(session->ProgramId(), GetParam().Signal), 0);
  EXPECT_EQ(session->WaitForExit(), 0) << session->ScreenText();
  Person ada = Named("Byron", "Ada");
  ada.Phone = "0171";
  EXPECT_EQ(FileBytes(), FileImage({ada, Named("Turing", "Alan")}));
  ExpectTerminalGivenBack();
}

INSTANTIATE_TEST_SUITE_P(HangUpAndTerminate, TlrtextSignalTest,
                         ::testing::Values(EndingSignal{"SIGHUP", SIGHUP},
                                           EndingSignal{"SIGTERM", SIGTERM}),
                         [](const auto& test) { return std::string(test.param.Name); });

// Closing the window hangs the terminal up: the program saves and ends
// rather than waiting on a terminal that is no longer there.
TEST_F(TlrtextInTmux, ClosingTheWindowSavesTheDirectoryAndEnds) {
  WriteFile(FileImage({Named("Turing", "Alan"), Named("Byron", "Ada")}));
  Start();
  ASSERT_TRUE(session->WaitForText("BYRON, Ada")) << session->ScreenText();
  int program = session->ProgramId();
  ASSERT_GT(program, 0);
  session->Close();
  EXPECT_TRUE(WaitForFile(FileImage({Named("Byron", "Ada"), Named("Turing", "Alan")})));
  bool ended = false;
  for (int tries = 0; tries < 250 && !ended; ++tries) {
    ended = !Running(program);
    if (!ended) usleep(20000);
  }
  EXPECT_TRUE(ended) << "the program is still running";
}

TEST_F(TlrtextInTmux, AFailedSaveLeavesItsTextInTheTerminalAndEndsWithOne) {
  // Out of surname order, so that the save has bytes to write (in order)
  // although no person changes: a save that changes nothing writes nothing.
  std::string image = FileImage({Named("Turing", "Alan"), Named("Byron", "Ada")});
  WriteFile(image);
  RunOptions options;
  if (geteuid() == 0) {
    // The user nobody may read the file but write neither it nor its folder.
    if (system("command -v setpriv >/dev/null") != 0) GTEST_SKIP() << "setpriv is not installed";
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    options.Unprivileged = true;
  } else {
    ASSERT_EQ(chmod(File().c_str(), 0444), 0);
  }
  Start(options);
  ASSERT_TRUE(session->WaitForText("TURING, Alan")) << session->ScreenText();
  session->SendKeys({"M-x"});
  EXPECT_TRUE(EndWithoutSaving(*session)) << session->ScreenText();
  EXPECT_EQ(session->WaitForExit(), 1) << session->ScreenText();
  ExpectTerminalGivenBack();
  std::vector<std::string> rows = session->ScreenAfterExit();
  rows.resize(7);
  EXPECT_EQ(
      rows,
      (std::vector<std::string>{
          FailureLine, "", "Possible Reasons:", "     - TLRCARD.DAT has been set to read only",
          "     - Sharing violation (file is already in use)", "     - Disk full", ""}));
  EXPECT_EQ(FileBytes(), image);
}

// A file there that cannot be read is told at once, in a box over the
// main screen until a key; the session goes on and the file is kept.
TEST_F(TlrtextInTmux, AFileThatCannotBeReadIsToldAtTheStartAndKept) {
  const std::string image = FileImage({Named("Turing", "Alan")});
  WriteFile(image);
  tellora::testing::TemporaryFolder home;
  RunOptions options{.Variables = "HOME=" + ShellQuoted(home.Path().string())};
  if (geteuid() == 0) {
    // Root reads every file: the user nobody may not read root's.
    if (system("command -v setpriv >/dev/null") != 0) GTEST_SKIP() << "setpriv is not installed";
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    ASSERT_EQ(chmod(File().c_str(), 0600), 0);
    ASSERT_EQ(chown(home.Path().c_str(), 65534, 65534), 0);
    options.Unprivileged = true;
  } else {
    ASSERT_EQ(chmod(File().c_str(), 0), 0);
  }
  Start(options);
  ASSERT_TRUE(session->WaitForText("FILE NOT READ")) << session->ScreenText();
  EXPECT_TRUE(session->WaitForText("could not be read (Permission denied)."))
      << session->ScreenText();
  EXPECT_TRUE(session->WaitForText("It is kept as it is.")) << session->ScreenText();
  EXPECT_TRUE(session->WaitForText("- help on using Tellora")) << "over the main screen";
  session->SendKeys({"Enter"});
  WaitForGolden("empty_directory");
  session->SendKeys({"M-x"});
  EXPECT_TRUE(EndWithoutSaving(*session)) << session->ScreenText();
  EXPECT_EQ(session->WaitForExit(), 1) << session->ScreenText();
  chmod(File().c_str(), 0600);
  EXPECT_EQ(FileBytes(), image);
}

TEST_F(TlrtextInTmux, ASmallWindowShowsANoticeAndTheScreenComesBackWhenLargeEnough) {
  Start();
  ASSERT_TRUE(session->WaitForText(EmptyMarker));
  session->Resize(40, 10);
  ASSERT_TRUE(session->WaitForText("80 x 24")) << session->ScreenText();
  EXPECT_TRUE(session->WaitForText("Alt-X saves and quits.")) << session->ScreenText();
  EXPECT_EQ(session->ScreenText().find(EmptyMarker), std::string::npos);
  session->Resize(80, 25);
  WaitForGolden("empty_directory");
  session->Resize(100, 30);  // larger: the screen stays at the top left
  ASSERT_TRUE(session->WaitFor([](const std::vector<std::string>& rows) {
    return rows.size() == 30 && rows[27].empty();
  })) << session->ScreenText();
  WaitForGolden("empty_directory");
  session->SendKeys({"M-x"});
  EXPECT_EQ(session->WaitForExit(), 0) << session->ScreenText();
}

// 80 by 24, most terminal windows' first size: everything but the top row
// of shade, the popups too.
TEST_F(TlrtextInTmux, AtTwentyFourRowsShowsAllButTheTopRowOfShade) {
  WriteFile(FileImage(SampleDirectory()));
  Start({}, 24);
  WaitForGolden("main_screen", 24);
  session->SendKeys({"F1"});
  WaitForGolden("help", 24);
  session->SendKeys({"Enter", "Tab", "Tab"});  // the telephone field of row 10, its cursor
  session->SendText("9");
  ASSERT_TRUE(session->WaitForText("7946-00189")) << session->ScreenText();
  EXPECT_EQ(session->Format("#{cursor_flag} #{cursor_y}"), "1 8") << "shown, one row up";
  session->SendKeys({"M-x"});
  EXPECT_EQ(session->WaitForExit(), 0) << session->ScreenText();
}

// Smaller than 24 rows, Alt-X on the notice saves and quits, even with a
// popup open behind it.
TEST_F(TlrtextInTmux, AltXOnTheSizeNoticeSavesAndQuits) {
  WriteFile(FileImage({Named("Turing", "Alan")}));
  Start();
  ASSERT_TRUE(session->WaitForText("TURING, Alan")) << session->ScreenText();
  session->SendKeys({"Tab", "Tab"});
  session->SendText("0171");
  session->SendKeys({"F10"});
  ASSERT_TRUE(session->WaitForText("MAIN  MENU")) << session->ScreenText();
  session->Resize(80, 23);
  ASSERT_TRUE(session->WaitForText("Alt-X saves and quits.")) << session->ScreenText();
  session->SendText("5");  // dropped: the menu cannot be seen
  Person alan = Named("Turing", "Alan");
  alan.Phone = "0171";
  QuitAndExpectSaved({alan});
}

// Outside a UTF-8 locale the frame and the shading come from the
// terminal's line-drawing set (tmux keeps its letters, shifted in with SO),
// and with 8 colours the labels' yellow is brown made bold.
TEST_F(TlrtextInTmux, DrawsWithLineCharactersAndEightColoursOnAPlainTerminal) {
  Start({.Terminal = "screen", .Language = "C"});
  ASSERT_TRUE(session->WaitForText(EmptyMarker)) << session->ScreenText();
  std::vector<std::string> rows = session->Screen();
  EXPECT_EQ(rows[1], "aal" + std::string(74, 'q') + "kaa");
  EXPECT_EQ(rows[24], "  F1  - help on using Tellora          x  F10 - open the main menu");
  std::string labels = session->Screen(true)[2];
  EXPECT_NE(labels.find("\x0e"), std::string::npos) << labels;
  EXPECT_NE(labels.find("\x1b[1m\x1b[33mName"), std::string::npos) << labels;
  session->SendKeys({"M-x"});
  EXPECT_EQ(session->WaitForExit(), 0) << session->ScreenText();
  ExpectTerminalGivenBack();
}

// Under LANG=C a byte outside ASCII is no character: each is dropped alone
// and the rest of a paste is typed.
TEST_F(TlrtextInTmux, UnderPlainCAPastedAccentIsDroppedAndTheRestTyped) {
  WriteFile(FileImage({Named("Turing", "Alan")}));
  Start({.Language = "C"});
  ASSERT_TRUE(session->WaitForText("TURING, Alan")) << session->ScreenText();
  session->SendKeys({"Tab"});
  session->SendText("a\xC3\xA9 bcdefgh");
  ASSERT_TRUE(session->WaitForText("a bcdefgh")) << session->ScreenText();
  Person alan = Named("Turing", "Alan");
  alan.Address = "a bcdefgh";
  QuitAndExpectSaved({alan});
}

// "Esc then x" typed as a person types two keys, 400 ms apart, quits with
// ESCDELAY long enough; with a short one the Esc is a key of its own and
// the x a letter search that finds nobody.
TEST_F(TlrtextInTmux, EscThenXWaitsAsLongAsEscdelaySays) {
  WriteFile(FileImage({Named("Turing", "Alan")}));
  for (const char* delay : {"2000", "50"}) {
    Start({.Variables = std::string("ESCDELAY=") + delay});
    ASSERT_TRUE(session->WaitForText("TURING, Alan")) << session->ScreenText();
    session->SendKeys({"Escape"});
    usleep(400000);  // the person's pause between the two keys
    session->SendText("x");
    if (delay[0] == '2') {
      EXPECT_EQ(session->WaitForExit(), 0) << session->ScreenText();
    } else {
      EXPECT_TRUE(session->WaitForText("** NONE FOUND **")) << session->ScreenText();
      session->SendKeys({"M-x"});
      EXPECT_EQ(session->WaitForExit(), 0) << session->ScreenText();
    }
  }
}

// A terminal that cannot place its cursor would show nothing while keys
// still act: the program refuses it, naming it, leaves no file, and leaves
// the terminal's modes as they were (lines after it start at the left).
TEST_F(TlrtextInTmux, ATerminalWithoutCursorAddressingIsRefusedBeforeTheFile) {
  Start({.Terminal = "dumb", .Arguments = "; code=$?; printf 'one\\ntwo\\n'; (exit $code)"});
  EXPECT_EQ(session->WaitForExit(), 1);
  std::vector<std::string> rows = session->ScreenAfterExit();
  std::string said;
  for (const std::string& row : rows) said += row;
  EXPECT_NE(said.find("tlrtext: the terminal 'dumb' (TERM) cannot move its cursor"),
            std::string::npos)
      << said;
  EXPECT_NE(std::find(rows.begin(), rows.end(), "two"), rows.end()) << said;
  EXPECT_FALSE(fs::exists(File()));
}

// The file's text in the charset the program is told of, by the variable
// or by its option: Windows-1252's Š and é where code page 437 would show
// Š's byte as è; the frame stays code page 437. What is typed goes into the
// file as that charset's bytes, and a letter it lacks as its closest one,
// with a beep.
TEST_F(TlrtextInTmux, ShowsAndTypesTheFilesTextInTheCharsetItIsToldOf) {
  for (const RunOptions& options : {RunOptions{.Variables = "TELLORA_CHARSET=windows-1252"},
                                    RunOptions{.Arguments = "--charset windows-1252"}}) {
    WriteFile(FileImage({Named("\x8Akoda", "Ji\xE9")}));
    Start(options);
    ASSERT_TRUE(session->WaitForText("\u2551  \u0160KODA, Ji\u00E9")) << session->ScreenText();
    session->SendKeys({"Tab"});
    session->SendText("\u00FC");
    ASSERT_TRUE(session->WaitForText("\u00FC")) << session->ScreenText();
    EXPECT_EQ(session->Format("#{window_bell_flag}"), "0") << "ü is a letter of windows-1252";
    session->SendText("\u0159");  // ř, which it lacks
    ASSERT_TRUE(session->WaitForText("\u00FCr")) << session->ScreenText();
    EXPECT_EQ(session->Format("#{window_bell_flag}"), "1") << "a beep for the r in its place";
    session->SendKeys({"M-x"});
    EXPECT_EQ(session->WaitForExit(), 0) << session->ScreenText();
    Person typed = Named("\x8Akoda", "Ji\xE9");
    typed.Address = "\xFCr";
    EXPECT_EQ(FileBytes(), FileImage({typed})) << options.Variables << options.Arguments;
  }
}

// In code page 437, the program's own charset: ü is byte 129, and Ł, which
// it lacks, is typed as L, an emoji as ?, each with a beep.
TEST_F(TlrtextInTmux, TypesACharacterCodePage437LacksAsItsClosestLetterWithABeep) {
  WriteFile(FileImage({Named("Turing", "Alan")}));
  Start();
  ASSERT_TRUE(session->WaitForText("TURING, Alan")) << session->ScreenText();
  session->SendKeys({"Tab"});
  session->SendText("\u00FC");
  ASSERT_TRUE(session->WaitForText("\u00FC")) << session->ScreenText();
  EXPECT_EQ(session->Format("#{window_bell_flag}"), "0");
  session->SendText("\u0141\U0001F600");
  ASSERT_TRUE(session->WaitForText("\u00FCL?")) << session->ScreenText();
  EXPECT_EQ(session->Format("#{window_bell_flag}"), "1");
  Person alan = Named("Turing", "Alan");
  alan.Address = "\x81L?";
  QuitAndExpectSaved({alan});
}

class TlrtextKeysTest : public TlrtextInTmux, public ::testing::WithParamInterface<std::string> {};

// Every key of the program, under the terminal descriptions of xterm, tmux,
// screen and the Linux console. tmux sends its own (xterm) sequences, so
// under the others some arrive undecoded by the library: F1 is Esc O P
// where the Linux console's description says Esc [ [ A. The numeric
// keypad sends its application sequences, which xterm's description makes
// cursor keys and the others do not list: its digits go into the
// telephone field and its Enter ends a name.
TEST_P(TlrtextKeysTest, ReachTheProgram) {
  WriteFile(FileImage(NumberedPersons(25)));
  Start({.Terminal = GetParam()});
  ASSERT_TRUE(session->WaitForText("P0001, F0001")) << session->ScreenText();
  auto expectAfter = [this](const std::vector<std::string>& keys, const std::string& shown) {
    session->SendKeys(keys);
    EXPECT_TRUE(session->WaitForText(shown, 5s)) << shown << "\n" << session->ScreenText();
  };
  expectAfter({"End"}, "P0025, F0025");
  expectAfter({"Home"}, "P0001, F0001");
  expectAfter({"PageDown"}, "P0011, F0011");
  expectAfter({"PageDown"}, "P0021, F0021");
  expectAfter({"PageUp", "PageUp", "Down", "Up", "Up"}, "P0001, F0001");
  expectAfter({"F1"}, "TELLORA HELP");
  expectAfter({"Enter"}, "P0010, F0010");
  expectAfter({"F10"}, "MAIN  MENU");
  session->SendKeys({"Escape"});
  EXPECT_TRUE(session->WaitForNoText("MAIN  MENU"));
  expectAfter({"DC"}, "Are you sure?");
  session->SendText("n");
  EXPECT_TRUE(session->WaitForNoText("Are you sure?"));
  expectAfter({"IC"}, "ADD PERSON");
  session->SendText("Zoe");
  session->SendKeys({"KPEnter", "KPEnter"});
  EXPECT_TRUE(session->WaitForNoText("ADD PERSON"));
  expectAfter({"Tab", "Tab", "KP0", "KP1", "KP7", "KP-", "KP9", "KP.", "KP+"}, "017-9");
  session->SendKeys({"M-x"});
  EXPECT_EQ(session->WaitForExit(), 0) << session->ScreenText();
  std::vector<Person> persons = NumberedPersons(25);
  persons.insert(persons.begin(), Named("", "Zoe"));  // an empty surname sorts first
  persons[0].Phone = "017-9";
  EXPECT_EQ(FileBytes(), FileImage(persons));
}

INSTANTIATE_TEST_SUITE_P(Terminals, TlrtextKeysTest,
                         ::testing::Values("xterm-256color", "tmux-256color", "screen", "linux"),
                         [](const auto& test) {
                           std::string name = test.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

// A whole session: add, edit two fields, change the order, remove, quit
// from the menu; the file holds exactly that, and the next run shows it.
TEST_F(TlrtextInTmux, AddEditSortRemoveAndQuitFromTheMenuReachTheFile) {
  WriteFile(FileImage({Named("Turing", "Alan"), Named("Byron", "Ada")}));
  Start();
  ASSERT_TRUE(session->WaitForText("BYRON, Ada")) << session->ScreenText();

  session->SendKeys({"IC"});
  ASSERT_TRUE(session->WaitForText("ADD PERSON")) << session->ScreenText();
  session->SendText("Grace");
  session->SendKeys({"Enter"});
  session->SendText("Hopper");
  session->SendKeys({"Enter"});
  ASSERT_TRUE(session->WaitForText("HOPPER, Grace")) << session->ScreenText();

  session->SendKeys({"Down", "Tab"});  // the new person's address
  session->SendText("12 Navy Yard");
  session->SendKeys({"Enter"});
  session->SendText("Arlington");
  session->SendKeys({"Tab"});
  session->SendText("555-0100");
  ASSERT_TRUE(session->WaitForText("555-0100")) << session->ScreenText();
  EXPECT_TRUE(session->WaitForText("Arlington"));
  session->SendKeys({"Tab", "Tab", "Tab"});  // e-mail, comments, the list

  session->SendKeys({"F10"});
  ASSERT_TRUE(session->WaitForText("MAIN  MENU")) << session->ScreenText();
  session->SendText("2");
  ASSERT_TRUE(session->WaitForText("Grace Hopper")) << session->ScreenText();

  session->SendKeys({"Home", "Down", "DC"});  // Alan Turing, second by first names
  ASSERT_TRUE(session->WaitForText("Are you sure?")) << session->ScreenText();
  session->SendText("y");
  ASSERT_TRUE(session->WaitForNoText("Alan Turing")) << session->ScreenText();

  session->SendKeys({"F10"});
  ASSERT_TRUE(session->WaitForText("MAIN  MENU")) << session->ScreenText();
  session->SendText("5");
  EXPECT_EQ(session->WaitForExit(), 0) << session->ScreenText();

  Person grace = Named("Hopper", "Grace");
  grace.Address = "12 Navy Yard\r\nArlington";
  grace.Phone = "555-0100";
  std::string image = FileImage({Named("Byron", "Ada"), grace});  // in first-names order
  EXPECT_EQ(FileBytes(), image);

  session.reset();
  Start();
  ASSERT_TRUE(session->WaitForText("HOPPER, Grace")) << session->ScreenText();
  EXPECT_TRUE(session->WaitForText("BYRON, Ada"));
  session->SendKeys({"Down"});
  EXPECT_TRUE(session->WaitForText("Arlington")) << session->ScreenText();
  EXPECT_TRUE(session->WaitForText("555-0100"));
  QuitAndExpectSaved({Named("Byron", "Ada"), grace});
}

// A disk that fills up loses no session: the failed save is offered
// again, the person frees some space, and the retry saves it all. The
// disk is a real full one (a small tmpfs, which needs root to mount, with
// the home and data folders on it too), or a file size limit, which the
// test raises in the running program as a person would free space.
enum class FullDiskKind { Tmpfs, FileSizeLimit };

std::ostream& operator<<(std::ostream& out, FullDiskKind kind) {
  return out << (kind == FullDiskKind::Tmpfs ? "Tmpfs" : "FileSizeLimit");
}

class TlrtextOnAFullDisk : public TlrtextInTmux,
                           public ::testing::WithParamInterface<FullDiskKind> {
 protected:
  // FillDisk() writes a filler until the disk has no room left.
  static void FillDisk(const fs::path& filler) {
    std::ofstream out(filler, std::ios::binary);
    const std::string block(4096, 'f');
    while (out.write(block.data(), static_cast<std::streamsize>(block.size()))) out.flush();
  }
};

TEST_P(TlrtextOnAFullDisk, OffersTheSaveAgainAndTheRetrySavesOnceThereIsRoom) {
  const bool tmpfs = GetParam() == FullDiskKind::Tmpfs;
  std::optional<reliability::SmallDisk> disk;
  if (tmpfs) {
    disk.emplace(folder / "disk");
    if (!disk->WhyNot().empty()) GTEST_SKIP() << disk->WhyNot();
  }
  const fs::path file = tmpfs ? disk->Path() / "TLRCARD.DAT" : File();
  const std::vector<Person> old =
      tmpfs ? std::vector<Person>{Named("Turing", "Alan")} : NumberedPersons(1000);  // some 15 KB
  tellora::testing::WriteFile(file, FileImage(old));
  RunOptions options{.Arguments = ShellQuoted(file.string())};
  if (tmpfs) {
    const std::string home = ShellQuoted(disk->Path().string());
    options.Variables = "HOME=" + home + " XDG_DATA_HOME=" + home + " XDG_RUNTIME_DIR=" + home;
    FillDisk(disk->Path() / "filler");
  } else {
    options.Before = "ulimit -S -f 8; ";  // 8 blocks, well under the file
  }
  Start(options);
  ASSERT_TRUE(session->WaitForText(tmpfs ? "TURING, Alan" : "P0001, F0001"))
      << session->ScreenText();
  session->SendKeys({"Tab", "Tab"});
  session->SendText("0171");
  session->SendKeys({"M-x"});
  ASSERT_TRUE(session->WaitForText("Press R to try again")) << session->ScreenText();
  EXPECT_TRUE(session->WaitForText(tmpfs ? "(No space left on device)" : "(File too large)"))
      << session->ScreenText();

  if (tmpfs) {
    fs::remove(disk->Path() / "filler");
  } else {
    const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
    ASSERT_EQ(prlimit(session->ProgramId(), RLIMIT_FSIZE, &unlimited, nullptr), 0);
  }
  session->SendText("r");
  EXPECT_EQ(session->WaitForExit(), 0) << session->ScreenText();
  std::vector<Person> saved = old;
  saved.front().Phone = "0171";
  EXPECT_EQ(tellora::testing::ReadFile(file), FileImage(saved));
  const fs::path place = file.parent_path();
  EXPECT_EQ(std::distance(fs::directory_iterator(place), fs::directory_iterator()), 1)
      << "only the file: no rescue file, no new file left beside it";
}

INSTANTIATE_TEST_SUITE_P(Kinds, TlrtextOnAFullDisk,
                         ::testing::Values(FullDiskKind::Tmpfs, FullDiskKind::FileSizeLimit),
                         [](const auto& test) {
                           std::ostringstream name;
                           name << test.param;
                           return name.str();
                         });

// A crash gives the terminal its modes back, then the program dies of it.
TEST_F(TlrtextInTmux, ACrashStillGivesTheTerminalBack) {
  Start();
  ASSERT_TRUE(session->WaitForText(EmptyMarker));
  ASSERT_EQ(kill(session->ProgramId(), SIGSEGV), 0);
  EXPECT_EQ(session->WaitForExit(), 128 + SIGSEGV);
  ExpectTerminalGivenBack();
  EXPECT_FALSE(fs::exists(File())) << "a crash saves nothing";
}

// Ten thousand random keys: printable and control characters, the named
// keys and raw escape sequences, reaching every screen. Left out are the
// keys that would end the program (x after Esc, 5 in the menu) and y, so
// that nobody is removed and every letter search finds someone (a miss
// waits three seconds). Afterwards Alt-X still ends the program, the
// terminal is given back and the file it wrote loads whole.
TEST_F(TlrtextInTmux, ABurstOfRandomKeysLeavesAWorkingProgramAndAWholeFile) {
  std::vector<Person> persons;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    persons.push_back(Named(std::string(1, letter) + "urname", std::string(1, letter) + "irst"));
  }
  WriteFile(FileImage(persons));
  // An Esc is a key of its own as soon as nothing follows it in what the
  // terminal sent, so that the Esc that closes the menu below is one.
  Start({.Variables = "ESCDELAY=0"});
  ASSERT_TRUE(session->WaitForText("AURNAME, Airst")) << session->ScreenText();

  const std::vector<std::string> named = {"Up",     "Down",     "Left",   "Right",  "Home", "End",
                                          "PageUp", "PageDown", "IC",     "DC",     "F1",   "F10",
                                          "Tab",    "Enter",    "BSpace", "Escape", "C-c",  "C-a"};
  const std::vector<std::string> raw = {"\x1b[1;5A", "\x1bOw", "\x1b[[A", "\x1b[21~", "\x1b[3~"};
  std::string printable;
  for (char c = ' '; c <= '~'; ++c) {
    if (c != 'x' && c != 'X' && c != '5' && c != 'y' && c != 'Y') printable += c;
  }
  printable += "\xc3\xa9";  // one accented letter, sent as a whole below
  std::mt19937 random(20261222);
  std::uniform_int_distribution<int> kind(0, 9);
  std::vector<std::string> batch;
  for (int key = 0; key < 10000; ++key) {
    int k = kind(random);
    if (k < 6) {
      std::size_t at = std::uniform_int_distribution<std::size_t>(0, printable.size() - 2)(random);
      batch.push_back(printable[at] == '\xc3' ? "\xc3\xa9" : std::string(1, printable[at]));
    } else if (k < 9) {
      batch.push_back(
          named[std::uniform_int_distribution<std::size_t>(0, named.size() - 1)(random)]);
    } else {
      session->SendKeys(batch);
      batch.clear();
      session->SendText(raw[std::uniform_int_distribution<std::size_t>(0, raw.size() - 1)(random)]);
    }
    if (batch.size() >= 100) {
      session->SendKeys(batch);
      batch.clear();
    }
  }
  session->SendKeys(batch);

  // Back to where Alt-X is read: Esc closes the menu, n answers the remove
  // box or names the person being added, Enter ends the add screen; any
  // key closes the help screen.
  std::optional<int> status;
  int round = 0;
  for (; round < 10 && !status; ++round) {
    session->SendKeys({"M-x"});
    status = session->WaitForExit(4s);
    if (status) break;
    session->SendKeys({"Escape"});
    session->SendKeys({"n", "Enter", "Enter"});
  }
  ASSERT_EQ(status, 0) << session->ScreenText();
  ExpectTerminalGivenBack();
  for (const std::string& row : session->ScreenAfterExit()) EXPECT_EQ(row, "");

  std::string bytes = FileBytes();
  Directory saved = ParseDirectory(bytes, LoadRules::TextMode);
  EXPECT_GE(saved.Count(), 26);
  EXPECT_EQ(DirectoryBytes(saved), bytes) << "the file is read whole";
  std::cout << "after the burst: " << saved.Count() << " persons, " << bytes.size()
            << " bytes; Alt-X ended the program in round " << round << "\n";

  session.reset();  // and the program starts on it again
  Start();
  ASSERT_TRUE(session->WaitForText("Name")) << session->ScreenText();
  session->SendKeys({"M-x"});
  EXPECT_EQ(session->WaitForExit(), 0) << session->ScreenText();
  Directory again = ParseDirectory(FileBytes(), LoadRules::TextMode);
  std::vector<Person> before = saved.Persons();
  std::vector<Person> after = again.Persons();
  auto byFields = [](const Person& a, const Person& b) {
    return std::tie(a.Surname, a.FirstNames, a.Address, a.Phone, a.EMail, a.Comments) <
           std::tie(b.Surname, b.FirstNames, b.Address, b.Phone, b.EMail, b.Comments);
  };
  std::sort(before.begin(), before.end(), byFields);
  std::sort(after.begin(), after.end(), byFields);
  EXPECT_EQ(after, before) << "the same persons, whatever their order";
}

}  // namespace
}  // namespace tellora::textmode::testing
