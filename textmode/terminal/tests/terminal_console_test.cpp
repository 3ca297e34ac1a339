#include "textmode/terminal/terminal_console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <clocale>
#include <ctime>
#include <string>
#include <thread>

#include "textmode/program/file_text_charset.h"
#include "textmode/screen/scripted_console.h"
#include "textmode/screen/text_screen.h"
#include "textmode/terminal/terminal_signals.h"

namespace tellora::textmode {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The cells of a fresh screen: blanks, light grey on black.
ScreenCells Blank() {
  ScriptedConsole console;
  return TextScreen(console).Cells();
}

// The console on a pseudo-terminal of 80 by 25 that the test types into
// and whose output it reads.
class TerminalConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    winsize size{25, 80, 0, 0};
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
    output_ = fdopen(dup(slave_), "w");
    input_ = fdopen(slave_, "r");
    Reopen();
  }

  // Reopen() opens the console again, as a new start with $ESCDELAY as it
  // now is.
  void Reopen() {
    console_.reset();
    console_ = TerminalConsole::Open(FileTextCharset(FileCharset::Cp437), output_, input_,
                                     "xterm-256color")
                   .Console;
    ASSERT_NE(console_, nullptr);
    Sent();
  }

  void TearDown() override {
    console_.reset();
    unsetenv("ESCDELAY");
    ClearQuitSignal();
    if (output_ != nullptr) std::fclose(output_);
    if (input_ != nullptr) std::fclose(input_);
    if (master_ >= 0) close(master_);
  }

  void Type(const std::string& bytes) const {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // Sent() is what the console has written since the last call.
  std::string Sent() const {
    std::string sent;
    pollfd ready{master_, POLLIN, 0};
    char buffer[8192];
    while (poll(&ready, 1, 50) > 0 && (ready.revents & POLLIN) != 0) {
      ssize_t got = read(master_, buffer, sizeof buffer);
      if (got <= 0) break;
      sent.append(buffer, static_cast<std::size_t>(got));
    }
    return sent;
  }

  // ReadKey() reads a key, or gives up after two seconds with a terminate
  // signal, so that a lost key fails the test instead of hanging it.
  std::optional<KeyPress> ReadKey() const {
    std::atomic<bool> done{false};
    std::thread watchdog([&done] {
      for (int i = 0; i < 200 && !done; ++i) std::this_thread::sleep_for(10ms);
      if (!done) kill(getpid(), SIGTERM);
    });
    std::optional<KeyPress> key = console_->ReadKey();
    done = true;
    watchdog.join();
    return key;
  }

  void Resize(unsigned short columns, unsigned short rows) const {
    winsize size{rows, columns, 0, 0};
    ioctl(master_, TIOCSWINSZ, &size);
    raise(SIGWINCH);  // the test is not the terminal's foreground process
  }

  int master_ = -1;
  int slave_ = -1;
  std::FILE* output_ = nullptr;
  std::FILE* input_ = nullptr;
  std::unique_ptr<TerminalConsole> console_;
};

TEST_F(TerminalConsoleTest, ReadsTheTerminalsKeysAsThePcsCodes) {
  // xterm's F1, PgDn and Home, Alt-X, Backspace as DEL, an accented letter,
  // and Ctrl-C, which the terminal gives as a key rather than a signal.
  Type("\x1bOP\x1b[6~\x1b[H\x1bx\x7f\xc3\xa9\x03q");
  std::vector<KeyPress> expected = {KeyPress::Extended(ScanF1),   KeyPress::Extended(ScanPgDn),
                                    KeyPress::Extended(ScanHome), KeyPress::Extended(ScanAltX),
                                    KeyPress::Char(KeyBackspace), KeyPress::Char(0x82),
                                    KeyPress::Char(KeyCtrlC),     KeyPress::Char('q')};
  for (const KeyPress& key : expected) EXPECT_EQ(ReadKey(), key);
}

TEST_F(TerminalConsoleTest, ALoneEscIsTheEscKeyAfterTheWait) {
  Type("\x1b");
  EXPECT_EQ(ReadKey(), KeyPress::Char(KeyEsc));
  Type("x");
  EXPECT_EQ(ReadKey(), KeyPress::Char('x'));
}

// What the console sent from the first of xterm's mode 1036 strings on,
// or "" when it sent none.
std::string FromMetaSendsEscape(const std::string& sent) {
  const std::size_t first = sent.find("\x1b[?1036");
  return first == std::string::npos ? "" : sent.substr(first);
}

// Stock xterm sends Alt with a key as the key's character with the eighth
// bit set, Alt-X as an ø that no one can tell from a typed one. A terminal
// with a meta mode is asked for Esc and the key instead (xterm's
// metaSendsEscape, its mode 1036), and given its own setting back at the
// end; one without is sent nothing of it.
TEST_F(TerminalConsoleTest, AsksATerminalWithAMetaModeToSendAltAsAnEscBeforeTheKey) {
  for (const auto& [type, hasMetaMode] :
       {std::pair<const char*, bool>{"xterm-256color", true}, {"tmux-256color", false}}) {
    console_.reset();
    Sent();
    console_ =
        TerminalConsole::Open(FileTextCharset(FileCharset::Cp437), output_, input_, type).Console;
    ASSERT_NE(console_, nullptr);
    const std::string atStart = FromMetaSendsEscape(Sent());
    console_->Restore();
    const std::string atEnd = FromMetaSendsEscape(Sent());
    if (hasMetaMode) {
      EXPECT_EQ(atStart, "\x1b[?1036s\x1b[?1036h") << "kept, then set, after the library's modes";
      const std::string putBack = "\x1b[?1036r";
      EXPECT_EQ(atEnd.substr(0, putBack.size()), putBack);
    } else {
      EXPECT_EQ(atStart + atEnd, "") << type;
    }
  }
}

// $ESCDELAY, in milliseconds, is how long an Esc waits for the key that
// makes it Alt: an x typed 300 ms after the Esc, as a person types them
// one after the other, makes Alt-X when the wait is longer, and is a key
// of its own when there is no wait.
TEST_F(TerminalConsoleTest, AnEscWaitsForItsKeyAsLongAsEscdelaySays) {
  for (const auto& [delay, keys] :
       {std::pair<const char*, std::vector<KeyPress>>{"1500", {KeyPress::Extended(ScanAltX)}},
        {"0", {KeyPress::Char(KeyEsc), KeyPress::Char('x')}}}) {
    setenv("ESCDELAY", delay, 1);
    Reopen();
    Type("\x1b");
    std::thread person([this] {
      std::this_thread::sleep_for(300ms);  // the person's pause, not a wait for the program
      Type("x");
    });
    std::vector<KeyPress> read;
    for (std::size_t n = 0; n < keys.size(); ++n) read.push_back(ReadKey().value_or(KeyPress{}));
    person.join();
    EXPECT_EQ(read, keys) << "ESCDELAY=" << delay;
  }
}

TEST_F(TerminalConsoleTest, KeysTypedDuringADelayStayQueued) {
  Type("ab");
  console_->Delay(100);
  EXPECT_EQ(ReadKey(), KeyPress::Char('a'));
  EXPECT_EQ(ReadKey(), KeyPress::Char('b'));
}

TEST_F(TerminalConsoleTest, AHangUpOrTerminateSignalClosesTheKeyboard) {
  for (int signal : {SIGHUP, SIGTERM}) {
    ClearQuitSignal();
    Type("k");
    raise(signal);
    EXPECT_EQ(ReadKey(), std::nullopt) << signal;
    EXPECT_TRUE(console_->KeyboardGone()) << signal;
    EXPECT_EQ(console_->TerminalGone(), signal == SIGHUP) << signal;
  }
}

TEST_F(TerminalConsoleTest, ASignalWhileWaitingForAKeyIsSeenSoon) {
  std::thread signaller([] {
    std::this_thread::sleep_for(100ms);
    kill(getpid(), SIGTERM);
  });
  auto start = Clock::now();
  EXPECT_EQ(console_->ReadKey(), std::nullopt);
  EXPECT_LT(Clock::now() - start, 1s);
  signaller.join();
}

TEST_F(TerminalConsoleTest, AClosedTerminalClosesTheKeyboardWithoutSpinning) {
  close(master_);
  master_ = -1;
  auto start = Clock::now();
  std::clock_t cpu = std::clock();
  EXPECT_EQ(ReadKey(), std::nullopt);
  EXPECT_TRUE(console_->TerminalGone());
  EXPECT_LT(Clock::now() - start, 1s);
  EXPECT_LT(std::clock() - cpu, CLOCKS_PER_SEC / 4);
  console_->Delay(10000);  // returns at once: nobody is there to wait for
  EXPECT_LT(Clock::now() - start, 2s);
}

TEST_F(TerminalConsoleTest, SendsOnlyTheCellsThatChanged) {
  ScreenCells cells = Blank();
  console_->Show(cells, {}, {});
  std::string full = Sent();
  console_->Show(cells, {}, {});
  EXPECT_EQ(Sent(), "") << "nothing changed";
  cells[CellOffset(41, 11)] = 'Q';
  cells[CellOffset(41, 11) + 1] = 0x4F;
  console_->Show(cells, {}, {});
  std::string one = Sent();
  EXPECT_NE(one.find('Q'), std::string::npos);
  EXPECT_LT(one.size(), 64U) << "one cell, its position and colours: " << one;
  EXPECT_GT(full.size(), one.size());
}

TEST_F(TerminalConsoleTest, KeysTypedAheadAreDrawnAsTheScreenAfterTheLastOfThem) {
  ScreenCells cells = Blank();
  console_->Show(cells, {}, {});
  Sent();
  Type("xyz");
  pollfd typed{slave_, POLLIN, 0};
  ASSERT_EQ(poll(&typed, 1, 1000), 1);
  for (char key : std::string("xyz")) {
    EXPECT_EQ(ReadKey(), KeyPress::Char(static_cast<std::uint8_t>(key)));
    cells[CellOffset(41, 11)] = static_cast<std::uint8_t>(key - 'a' + 'A');  // as a program would
    console_->Show(cells, {}, {});
  }
  std::string sent = Sent();
  EXPECT_EQ(sent.find('X'), std::string::npos) << "the screens of keys read ahead are skipped";
  EXPECT_EQ(sent.find('Y'), std::string::npos);
  EXPECT_NE(sent.find('Z'), std::string::npos) << "the last is drawn";
}

TEST_F(TerminalConsoleTest, AWindowTooSmallShowsANoticeAndDropsKeysUntilLargeEnough) {
  ScreenCells cells = Blank();
  cells[0] = 'T';
  console_->Show(cells, {}, {});
  Sent();
  Resize(40, 10);
  console_->Delay(100);  // takes in the resize
  console_->Show(cells, {}, {});
  EXPECT_NE(Sent().find("Tellora needs a window"), std::string::npos);
  Type("x");
  console_->Delay(100);
  Resize(80, 25);
  Type("y");
  EXPECT_EQ(ReadKey(), KeyPress::Char('y')) << "the x typed while small is dropped";
  std::string redrawn = Sent();
  EXPECT_NE(redrawn.find('T'), std::string::npos) << "the whole screen is drawn again";
}

// Alt-X on the notice ends the keyboard once, as when a program is asked
// to end, and the keyboard is still there afterwards.
TEST_F(TerminalConsoleTest, AltXOnTheSizeNoticeAsksOnceToEnd) {
  console_->Show(Blank(), {}, {});
  Resize(80, 23);
  console_->Delay(100);
  Type("a\x1bx");
  EXPECT_EQ(ReadKey(), std::nullopt);
  EXPECT_FALSE(console_->KeyboardGone());
  Resize(80, 24);
  Type("b");
  EXPECT_EQ(ReadKey(), KeyPress::Char('b')) << "24 rows are enough";
}

TEST_F(TerminalConsoleTest, BeepRingsTheTerminalsBell) {
  console_->Show(Blank(), {}, {});
  Sent();
  console_->Beep();
  EXPECT_NE(Sent().find('\a'), std::string::npos);
  console_->Restore();
  Sent();
  console_->Beep();
  EXPECT_EQ(Sent(), "") << "nothing once the terminal is given back";
}

TEST_F(TerminalConsoleTest, TheCursorIsAnUnderlineAtItsPositionOrHidden) {
  console_->Show(Blank(), {}, {5, 7, true});
  std::string shown = Sent();
  EXPECT_NE(shown.find("\x1b[?25h"), std::string::npos) << "visible";
  EXPECT_NE(shown.find("\x1b[3 q"), std::string::npos) << "a blinking underline";
  EXPECT_NE(shown.rfind("\x1b[7;5H"), std::string::npos) << "at column 5, row 7";
  console_->Show(Blank(), {}, {5, 7, false});
  EXPECT_NE(Sent().find("\x1b[?25l"), std::string::npos) << "hidden";
  console_->Restore();
  EXPECT_NE(Sent().find("\x1b[2 q"), std::string::npos) << "the terminal's usual shape again";
}

TEST_F(TerminalConsoleTest, RestoreGivesTheTerminalBackAndShowsNothingAfterwards) {
  console_->Show(Blank(), {}, {1, 1, false});
  Sent();
  console_->Restore();
  std::string restored = Sent();
  EXPECT_NE(restored.find("\x1b[?1049l"), std::string::npos) << "the alternate screen is left";
  EXPECT_NE(restored.find("\x1b[?25h"), std::string::npos) << "the cursor shows again";
  ScreenCells cells = Blank();
  cells[0] = 'Z';
  console_->Show(cells, {}, {});
  EXPECT_EQ(Sent(), "");
  EXPECT_EQ(console_->ReadKey(), std::nullopt);
}

}  // namespace
}  // namespace tellora::textmode
