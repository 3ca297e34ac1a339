// What the terminal backend sends: one Down key on the main screen against
// a full redraw of it, both of the real program's screens on xterm.
#include <benchmark/benchmark.h>
#include <pty.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "core/directory_file.h"
#include "textmode/program/file_text_charset.h"
#include "textmode/program/text_program.h"
#include "textmode/screen/text_screen.h"
#include "textmode/terminal/terminal_console.h"

namespace tellora::textmode {
namespace {

namespace fs = std::filesystem;

// A console that keeps every screen the program shows and types a script.
class RecordingConsole : public Console {
 public:
  explicit RecordingConsole(std::deque<KeyPress> keys) : keys_(std::move(keys)) {}
  // Each call adds one screen and one cursor, so the same index in Shown and Cursors belongs to
  // the same moment.
  void Show(const ScreenCells& cells, const FileTextCells&, const CursorState& cursor) override {
    Shown.push_back(cells);
    Cursors.push_back(cursor);
  }
  void Beep() override {}
  // Once the script is used up there is no key to give, and the caller gets nothing instead of
  // waiting.
  std::optional<KeyPress> ReadKey() override {
    if (keys_.empty()) return std::nullopt;
    KeyPress key = keys_.front();
    keys_.pop_front();
    return key;
  }
  bool KeyboardGone() const override { return true; }
  void Delay(int) override {}

  std::vector<ScreenCells> Shown;
  std::vector<CursorState> Cursors;

 private:
  std::deque<KeyPress> keys_;
};

// The main screen of 25 persons before and after one Down key.
struct DownKeyScreens {
  ScreenCells Before{};
  ScreenCells After{};
  CursorState Cursor;
};

DownKeyScreens MainScreenAndDown() {
  // The process id in the name keeps two runs at the same time out of each other's folder.
  fs::path folder = fs::temp_directory_path() / ("terminal-bench-" + std::to_string(getpid()));
  fs::create_directories(folder);
  Directory directory;
  for (int i = 1; i <= 25; ++i) {
    Person person;
    // Counting from 101 to 125 keeps the numbers at three digits, so that order by text is order
    // by number; Surname10 would sort before Surname2.
    person.Surname = "Surname" + std::to_string(100 + i);
    person.FirstNames = "First" + std::to_string(i);
    person.Address = "1 High Street\r\nTown " + std::to_string(i);
    person.Phone = "555-" + std::to_string(1000 + i);
    person.EMail = "PERSON" + std::to_string(i) + "@EXAMPLE.ORG";
    person.Comments = "Met at the conference.";
    directory.Append(person);
  }
  fs::path file = folder / DirectoryFileName;
  // The unnamed stream closes at the end of this statement, so the bytes are in the file before
  // the program loads it.
  std::ofstream(file, std::ios::binary) << DirectoryBytes(directory);
  RecordingConsole console({KeyPress::Extended(ScanDown), KeyPress::Extended(ScanAltX)});
  TextScreen screen(console);
  DirectoryFile directoryFile(file, LoadRules::TextMode);
  RunTextProgram(screen, directoryFile);
  fs::remove_all(folder);
  // Screen 0 is the one shown before the first key, screen 1 the next one shown; at() throws if
  // the program showed fewer than two.
  return {console.Shown.at(0), console.Shown.at(1), console.Cursors.at(1)};
}

const DownKeyScreens& Screens() {
  // Built on the first call and then shared, so the program runs once for both benchmarks.
  static const DownKeyScreens screens = MainScreenAndDown();
  return screens;
}

// A terminal of 80 by 25 that sends to a file, so that what is sent can be
// counted, and reads a pseudo-terminal that nobody types into.
struct FileTerminal {
  FileTerminal() {
    // Set before Open(), since a temporary file has no window size to ask for.
    setenv("LINES", "25", 1);
    setenv("COLUMNS", "80", 1);
    setenv("ESCDELAY", "25", 1);
    output = std::tmpfile();
    int keyboard = -1;
    openpty(&typist, &keyboard, nullptr, nullptr, nullptr);
    // The stream takes over the descriptor, so fclose() on it closes the keyboard end; only typist
    // needs its own close().
    input = fdopen(keyboard, "r");
    console =
        TerminalConsole::Open(FileTextCharset(FileCharset::Cp437), output, input, "xterm-256color")
            .Console;
  }
  ~FileTerminal() {
    // The console was opened on both streams, so it goes before they are closed.
    console.reset();
    std::fclose(output);
    std::fclose(input);
    close(typist);
  }
  // The file's size counts only what has left the stream's buffer, so a difference of two calls is
  // right only if Show() has flushed.
  long Sent() const {
    struct stat status {};
    fstat(fileno(output), &status);
    return static_cast<long>(status.st_size);
  }

  std::FILE* output;
  std::FILE* input;
  int typist = -1;
  std::unique_ptr<TerminalConsole> console;
};

void BM_DownKeyOnTheMainScreen(benchmark::State& state) {
  const DownKeyScreens& screens = Screens();
  FileTerminal terminal;
  // Drawn before the loop, so that the first full screen is not counted and each round starts from
  // Before.
  terminal.console->Show(screens.Before, {}, screens.Cursor);
  long sent = 0;
  long shows = 0;
  for (auto _ : state) {
    long before = terminal.Sent();
    terminal.console->Show(screens.After, {}, screens.Cursor);
    // Only the step down is counted in bytes; the time of a round covers both steps.
    sent += terminal.Sent() - before;
    terminal.console->Show(screens.Before, {}, screens.Cursor);  // Up, to go again
    ++shows;
  }
  state.counters["bytes_per_key"] = static_cast<double>(sent) / static_cast<double>(shows);
}
BENCHMARK(BM_DownKeyOnTheMainScreen);

void BM_FullRedrawOfTheMainScreen(benchmark::State& state) {
  const DownKeyScreens& screens = Screens();
  long sent = 0;
  long shows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // A new terminal for each round has no earlier screen to compare with, and taking the size
    // after opening leaves out what opening sent.
    FileTerminal terminal;
    long before = terminal.Sent();
    state.ResumeTiming();
    terminal.console->Show(screens.Before, {}, screens.Cursor);
    state.PauseTiming();
    sent += terminal.Sent() - before;
    ++shows;
    // Closed while the clock stands, because the destructor runs after timing resumes; its own
    // reset() then finds nothing left to close.
    terminal.console.reset();
    state.ResumeTiming();
  }
  state.counters["bytes_per_redraw"] = static_cast<double>(sent) / static_cast<double>(shows);
}
BENCHMARK(BM_FullRedrawOfTheMainScreen);

}  // namespace
}  // namespace tellora::textmode
