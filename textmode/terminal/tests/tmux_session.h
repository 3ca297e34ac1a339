#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/test_files.h"

namespace tellora::textmode::testing {

using namespace std::chrono_literals;

// A program run in a detached tmux session of its own (a private server
// socket, no configuration file), for tests that look at the terminal as
// a person would. The pane stays after the program ends, with its screen;
// the shell that runs the program notes its exit status.
class TmuxSession {
 public:
  // TmuxSession() starts `command` through the shell in `folder`.
  TmuxSession(const std::filesystem::path& folder, const std::string& command, int columns = 80,
              int rows = 25);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Available() is false when tmux is not installed.
  static bool Available();

  // Screen() is the pane's rows, trailing blanks cut; with `attributes`
  // they carry the terminal's colour and blink codes and keep every cell.
  std::vector<std::string> Screen(bool attributes = false) const;
  std::string ScreenText() const;
  // WaitFor() polls the screen until `done` holds or the time is up.
  bool WaitFor(const std::function<bool(const std::vector<std::string>&)>& done,
               std::chrono::milliseconds longest = 10s) const;
  // WaitForText() waits until the text shows anywhere on the screen.
  bool WaitForText(const std::string& text, std::chrono::milliseconds longest = 10s) const;
  bool WaitForNoText(const std::string& text, std::chrono::milliseconds longest = 10s) const;

  // SendKeys() sends tmux key names ("Down", "M-x", "F10", "Escape");
  // SendText() sends characters as they are.
  void SendKeys(const std::vector<std::string>& keys) const;
  void SendText(const std::string& text) const;
  void Resize(int columns, int rows) const;

  // Format() expands a tmux format for the pane ("#{alternate_on}").
  std::string Format(const std::string& format) const;
  // ProgramId() is the process id of the command (a child of the shell
  // that runs it).
  int ProgramId() const;
  // WaitForExit() is the command's exit status once it has ended.
  std::optional<int> WaitForExit(std::chrono::milliseconds longest = 10s) const;
  // TerminalAfterExit() is how the command left the terminal: "0 1" when
  // the alternate screen is off and the cursor shows.
  std::string TerminalAfterExit() const;
  // ScreenAfterExit() is the screen as the command left it (tmux adds a
  // line of its own once the pane is dead).
  std::vector<std::string> ScreenAfterExit() const;
  // Close() ends the session as closing the window does: a hang-up.
  void Close();

 private:
  std::string Tmux(const std::vector<std::string>& arguments) const;

  std::string socket_;
  ::tellora::testing::TemporaryFolder record_;  // what the shell notes when the command ends
  bool open_ = true;
};

// EndWithoutSaving() gives up tlrtext's failed save as a person does: Q on
// the failure screen, then Y to its question. False when the screen did
// not come.
bool EndWithoutSaving(const TmuxSession& session);

// ShellQuoted() quotes a word for the shell.
std::string ShellQuoted(const std::string& word);

}  // namespace tellora::textmode::testing
