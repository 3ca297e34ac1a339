#pragma once

#include <deque>
#include <string_view>
#include <vector>

#include "textmode/screen/console.h"

namespace tellora::textmode {

// A console for tests: keys come from a script, time is a virtual clock
// and beeps are counted. When the script runs out the keyboard closes.
// The script may also ask to end, as Alt-X does where keys cannot be read,
// and go on after that.
class ScriptedConsole : public Console {
 public:
  // Type() queues the characters of a text; Press() queues keys.
  ScriptedConsole& Type(std::string_view text);
  ScriptedConsole& Press(KeyPress key);
  ScriptedConsole& Press(std::uint8_t character) { return Press(KeyPress::Char(character)); }
  ScriptedConsole& PressExtended(std::uint8_t scanCode) {
    return Press(KeyPress::Extended(scanCode));
  }
  // AskToEnd() queues one read that gives nothing, the keyboard staying.
  ScriptedConsole& AskToEnd();

  void Show(const ScreenCells& cells, const FileTextCells& fileText,
            const CursorState& cursor) override;
  void Beep() override { ++beeps_; }
  std::optional<KeyPress> ReadKey() override;
  bool KeyboardGone() const override { return ran_out_; }
  void Delay(int milliseconds) override { clock_ += milliseconds; }

  int Beeps() const { return beeps_; }
  long Clock() const { return clock_; }
  // KeyReadTimes() is the virtual time at which each key was read.
  const std::vector<long>& KeyReadTimes() const { return key_read_times_; }
  int KeysLeft() const { return static_cast<int>(keys_.size()); }
  int Shows() const { return shows_; }
  const ScreenCells& Shown() const { return shown_; }
  const FileTextCells& ShownFileText() const { return shown_file_text_; }
  const CursorState& ShownCursor() const { return shown_cursor_; }

 private:
  std::deque<std::optional<KeyPress>> keys_;  // nothing: an end asked for
  std::vector<long> key_read_times_;
  ScreenCells shown_{};
  FileTextCells shown_file_text_;
  CursorState shown_cursor_;
  bool ran_out_ = false;  // a read found the script used up
  int beeps_ = 0;
  int shows_ = 0;
  long clock_ = 0;
};

}  // namespace tellora::textmode
