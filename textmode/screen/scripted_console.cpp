/*
 * Replays queued keys and asked-for ends in order and records what it is shown, so a test can
 * drive a screen without waiting; the queueing methods return the console itself so that calls
 * chain.
 */
#include "textmode/screen/scripted_console.h"

namespace tellora::textmode {

ScriptedConsole& ScriptedConsole::Type(std::string_view text) {
  for (char c : text) Press(static_cast<std::uint8_t>(c));
  return *this;
}

ScriptedConsole& ScriptedConsole::Press(KeyPress key) {
  keys_.push_back(key);
  return *this;
}

ScriptedConsole& ScriptedConsole::AskToEnd() {
  keys_.push_back(std::nullopt);
  return *this;
}

void ScriptedConsole::Show(const ScreenCells& cells, const FileTextCells& fileText,
                           const CursorState& cursor) {
  shown_ = cells;
  shown_file_text_ = fileText;
  shown_cursor_ = cursor;
  ++shows_;
}

std::optional<KeyPress> ScriptedConsole::ReadKey() {
  // Worked out afresh on each read, so keys queued after the end bring the keyboard back.
  ran_out_ = keys_.empty();
  if (ran_out_) return std::nullopt;
  std::optional<KeyPress> key = keys_.front();
  keys_.pop_front();
  key_read_times_.push_back(clock_);
  return key;
}

}  // namespace tellora::textmode
