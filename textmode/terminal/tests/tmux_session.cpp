/*
 * Runs a command in a detached tmux session so that tests can type into it and read its screen as
 * text. Calls to the session go through Tmux(), which builds a shell line and returns what tmux
 * prints; the waiting methods poll that output until a condition holds or time runs out. When the
 * command ends, its shell writes the final screen, terminal state and exit status to files under
 * record_. WaitForExit() must succeed before the other two records are read, because the status is
 * written last.
 */
#include "textmode/terminal/tests/tmux_session.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

namespace tellora::textmode::testing {

namespace {

constexpr auto PollInterval = 20ms;
// One fixed name serves all sessions because each has its own server; with no configuration
// loaded, window and pane numbering starts at 0.
const std::string Target = "tellora:0.0";

// The process id keeps parallel test processes apart and the counter keeps sessions within one
// apart: the second session of process 4120 gets "tellora-test-4120-2".
std::string UniqueSocketName() {
  static std::atomic<int> sessions{0};
  return "tellora-test-" + std::to_string(getpid()) + "-" + std::to_string(++sessions);
}

// Only standard output is returned; a pipe that can't be opened gives an empty string, just like a
// silent command.
std::string RunCapturingOutput(const std::string& commandLine) {
  std::string output;
  if (FILE* pipe = popen(commandLine.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
      output.append(buffer, got);
    }
    pclose(pipe);
  }
  return output;
}

std::vector<std::string> Lines(const std::string& text, bool cutTrailingBlanks = true) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // For an all-blank line the search gives npos, and npos + 1 wraps to 0, so the whole line is
    // erased.
    if (cutTrailingBlanks) line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  return lines;
}

// Rows are searched one at a time, so text that wraps onto a second row is not found.
bool Shows(const std::vector<std::string>& rows, const std::string& text) {
  for (const std::string& row : rows) {
    if (row.find(text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

std::string ShellQuoted(const std::string& word) {
  std::string quoted = "'";
  // A single quote can't be escaped inside single quotes, so the string is closed, an escaped
  // quote added and the string reopened: it's becomes 'it'\''s'.
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Each key waits for its prompt. True means that both keys were sent, not that the program has
// ended.
bool EndWithoutSaving(const TmuxSession& session) {
  if (!session.WaitForText("or Q to end without saving")) return false;
  session.SendText("q");
  if (!session.WaitForText("(Y) Yes")) return false;
  session.SendText("y");
  return true;
}

bool TmuxSession::Available() {
  return RunCapturingOutput("command -v tmux 2>/dev/null").find("tmux") != std::string::npos;
}

TmuxSession::TmuxSession(const std::filesystem::path& folder, const std::string& command,
                         int columns, int rows)
    : socket_(UniqueSocketName()) {
  // The shell that runs the command notes, once it has ended, its exit
  // status and how it left the terminal, in the pane itself: tmux's own
  // record of a dead pane can miss the status and the last output.
  auto recorded = [this](const char* name) { return ShellQuoted((record_ / name).string()); };
  // $? is saved first because sleep would overwrite it. The status goes to a temporary name and is
  // then renamed, so a poller never reads a half-written file, and its arrival means the other
  // records are finished.
  std::string shell = command + "; code=$?; sleep 0.1; tmux display-message -p -t \"$TMUX_PANE\" " +
                      "'#{alternate_on} #{cursor_flag}' >" + recorded("terminal") +
                      "; tmux capture-pane -p -t \"$TMUX_PANE\" >" + recorded("screen") +
                      "; echo $code >" + recorded("status.new") + "; mv " + recorded("status.new") +
                      " " + recorded("status");
  // remain-on-exit is set in the same call, before the command can end.
  Tmux({"new-session", "-d", "-s", "tellora", "-x", std::to_string(columns), "-y",
        std::to_string(rows), "-c", folder.string(), shell, ";", "set-option", "-g",
        "remain-on-exit", "on"});
}

TmuxSession::~TmuxSession() {
  if (open_) Tmux({"kill-server"});
}

// The private socket and empty configuration keep the user's own tmux out of the tests. Quoting
// lets "#{pane_pid}" and ";" reach tmux untouched by the shell.
std::string TmuxSession::Tmux(const std::vector<std::string>& arguments) const {
  std::string line = "tmux -u -f /dev/null -L " + ShellQuoted(socket_);
  for (const std::string& argument : arguments) line += " " + ShellQuoted(argument);
  return RunCapturingOutput(line + " 2>/dev/null");
}

std::vector<std::string> TmuxSession::Screen(bool attributes) const {
  // Trailing blanks stay here, as they may carry colours or other attributes.
  if (attributes) return Lines(Tmux({"capture-pane", "-p", "-e", "-N", "-t", Target}), false);
  return Lines(Tmux({"capture-pane", "-p", "-t", Target}));
}

std::string TmuxSession::ScreenText() const {
  std::string text;
  for (const std::string& line : Screen()) text += line + "\n";
  return text;
}

// The condition is tested before the clock, so it is checked at least once even with a zero limit.
bool TmuxSession::WaitFor(const std::function<bool(const std::vector<std::string>&)>& done,
                          std::chrono::milliseconds longest) const {
  auto end = std::chrono::steady_clock::now() + longest;
  for (;;) {
    if (done(Screen())) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(PollInterval);
  }
}

bool TmuxSession::WaitForText(const std::string& text, std::chrono::milliseconds longest) const {
  return WaitFor([&text](const std::vector<std::string>& rows) { return Shows(rows, text); },
                 longest);
}

// This also succeeds at once if the text has not been drawn yet, so wait for it to appear first.
bool TmuxSession::WaitForNoText(const std::string& text, std::chrono::milliseconds longest) const {
  return WaitFor([&text](const std::vector<std::string>& rows) { return !Shows(rows, text); },
                 longest);
}

void TmuxSession::SendKeys(const std::vector<std::string>& keys) const {
  std::vector<std::string> arguments = {"send-keys", "-t", Target};
  arguments.insert(arguments.end(), keys.begin(), keys.end());
  Tmux(arguments);
}

// With -l the text is typed literally: "Enter" is five letters here, but a key press in
// SendKeys().
void TmuxSession::SendText(const std::string& text) const {
  Tmux({"send-keys", "-t", Target, "-l", text});
}

void TmuxSession::Resize(int columns, int rows) const {
  Tmux({"resize-window", "-t", "tellora", "-x", std::to_string(columns), "-y",
        std::to_string(rows)});
}

std::string TmuxSession::Format(const std::string& format) const {
  std::string value = Tmux({"display-message", "-p", "-t", Target, format});
  if (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

// The pane's process is the shell, which stays alive to write the records, so the program is its
// first child. The result is 0 if no child can be read.
int TmuxSession::ProgramId() const {
  std::string shell = Format("#{pane_pid}");
  std::ifstream children("/proc/" + shell + "/task/" + shell + "/children");
  int program = 0;
  children >> program;
  return program;
}

std::optional<int> TmuxSession::WaitForExit(std::chrono::milliseconds longest) const {
  auto end = std::chrono::steady_clock::now() + longest;
  for (;;) {
    std::ifstream in(record_ / "status");
    int status = 0;
    // A missing file fails this read just as an empty one does, and polling goes on.
    if (in >> status) return status;
    if (std::chrono::steady_clock::now() > end) return std::nullopt;
    std::this_thread::sleep_for(PollInterval);
  }
}

std::vector<std::string> TmuxSession::ScreenAfterExit() const {
  return Lines(::tellora::testing::ReadFile(record_ / "screen"));
}

// Gives the alternate screen flag, then the cursor flag: "0 1" means the main screen with a
// visible cursor.
std::string TmuxSession::TerminalAfterExit() const {
  std::ifstream in(record_ / "terminal");
  std::string state;
  std::getline(in, state);
  return state;
}

void TmuxSession::Close() {
  Tmux({"kill-server"});
  // Keeps the destructor from killing the server a second time.
  open_ = false;
}

}  // namespace tellora::textmode::testing
