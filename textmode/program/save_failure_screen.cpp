#include "textmode/program/save_failure_screen.h"

#include <cstring>
#include <vector>

#include "textmode/program/screen_conventions.h"

namespace tellora::textmode {

namespace {

constexpr std::string_view SaveFailureLines[] = {
    "FATAL ERROR: Could not write to file TLRCARD.DAT!",
    "",
    "Possible Reasons:",
    "     - TLRCARD.DAT has been set to read only",
    "     - Sharing violation (file is already in use)",
    "     - Disk full",
    "",
};

std::string RescueLine(const RescueResult& rescued) {
  if (!rescued.Needed) return "No person was changed, so nothing is lost.";
  if (rescued.Kept()) return "Your changes are kept in " + rescued.Path.string();
  return std::string("Your changes could not be kept in a file of their own either (") +
         std::strerror(rescued.SystemError) + ").";
}

// A line as the rows it takes on the screen: broken after a blank where
// it can be, and short of the last column, whose write moves the cursor
// on to the next row by itself.
std::vector<std::string_view> Rows(std::string_view line) {
  constexpr std::size_t Width = ScreenColumns - 1;
  std::vector<std::string_view> rows;
  while (line.size() > Width) {
    std::size_t blank = line.rfind(' ', Width - 1);
    std::size_t end = blank == std::string_view::npos || blank == 0 ? Width : blank + 1;
    rows.push_back(line.substr(0, end));
    line.remove_prefix(end);
  }
  rows.push_back(line);
  return rows;
}

}  // namespace

std::string SaveFailureText(const SaveResult& saved, const RescueResult& rescued) {
  std::string text;
  for (std::string_view line : SaveFailureLines) (text += line) += '\n';
  return text + saved.Message() + '\n' + RescueLine(rescued) + '\n';
}

void ShowSaveFailure(TextScreen& screen, std::string_view text) {
  screen.SetBackground(Black);
  screen.SetForeground(LightGrey);
  screen.ClearScreen();
  screen.WriteChar(7);
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    for (std::string_view row : Rows(text.substr(start, end - start))) {
      screen.WriteText(row);
      screen.WriteText("\r\n");
    }
    start = end == std::string_view::npos ? text.size() : end + 1;
  }
  screen.SetCursorVisible(true);
}

}  // namespace tellora::textmode
