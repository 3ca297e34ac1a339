#include "textmode/program/save_failure_screen.h"

#include <string_view>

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

}  // namespace

void ShowSaveFailure(TextScreen& screen) {
  screen.SetBackground(Black);
  screen.SetForeground(LightGrey);
  screen.ClearScreen();
  screen.WriteChar(7);
  for (std::string_view line : SaveFailureLines) {
    screen.WriteText(line);
    screen.WriteText("\r\n");
  }
  screen.SetCursorVisible(true);
}

}  // namespace tellora::textmode
