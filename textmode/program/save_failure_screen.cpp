#include "textmode/program/save_failure_screen.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

#include "core/printable_text.h"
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

constexpr std::string_view RetryPrompt =
    "\n"
    "Press R to try again once you have freed some space or mended the cause,\n"
    "or Q to end without saving to TLRCARD.DAT.\n";
constexpr std::string_view EndQuestion =
    "\n"
    "End without saving to TLRCARD.DAT? Your changes then go to a file of their own.\n"
    "(Y) Yes   (N) No\n";
constexpr std::string_view EndAndLoseQuestion =
    "\n"
    "End without saving? Your changes will be lost.\n"
    "(Y) Yes   (N) No\n";

std::string RescueLine(const RescueResult& rescued) {
  if (!rescued.Needed) return "No person was changed, so nothing is lost.";
  if (rescued.Kept()) return "Your changes are kept in " + Printable(rescued.Path.string());
  return std::string("Your changes could not be kept in a file of their own either (") +
         std::strerror(rescued.SystemError) + ").";
}

std::string FailureLines(const SaveResult& saved) {
  std::string text;
  for (std::string_view line : SaveFailureLines) (text += line) += '\n';
  return text + Printable(saved.Message()) + '\n';
}

// The rows stop short of the last column, whose write moves the cursor on
// to the next row by itself. The text is the system's, in UTF-8.
void DrawFailure(TextScreen& screen, std::string_view utf8, bool beep) {
  screen.SetBackground(Black);
  screen.SetForeground(LightGrey);
  screen.ClearScreen();
  if (beep) screen.WriteChar(7);
  for (std::size_t start = 0; start < utf8.size();) {
    const std::size_t end = std::min(utf8.find('\n', start), utf8.size());
    const std::string line = ScreenTextOf(utf8.substr(start, end - start));
    for (std::string_view row : RowsOf(line, ScreenColumns - 1)) {
      screen.WriteText(row);
      screen.WriteText("\r\n");
    }
    start = end + 1;
  }
  screen.SetCursorVisible(true);
}

enum class Answer { Retry, End, Yes, No, KeyboardGone };

// The answer a key gives: R or Alt-X tries again, Q ends, Y and N answer
// the question. Alt-X on a terminal's size notice comes as the keyboard
// closing while the terminal is still there, and saves as Alt-X does.
std::optional<Answer> AnswerOf(TextScreen& screen) {
  try {
    const int ch = screen.ReadKey();
    if (ch == 0) return screen.ReadKey() == ScanAltX ? std::optional(Answer::Retry) : std::nullopt;
    switch (UpperCaseAscii(ch)) {
      case 'R': return Answer::Retry;
      case 'Q': return Answer::End;
      case 'Y': return Answer::Yes;
      case 'N': return Answer::No;
      default: return std::nullopt;
    }
  } catch (const KeyboardClosed&) {
    return screen.KeyboardGone() ? Answer::KeyboardGone : Answer::Retry;
  }
}

// ReadAnswer() reads keys until one of `wanted`, or one that retries or
// finds the keyboard gone, which every question takes.
Answer ReadAnswer(TextScreen& screen, std::initializer_list<Answer> wanted) {
  for (;;) {
    const std::optional<Answer> answer = AnswerOf(screen);
    if (!answer) continue;
    if (*answer == Answer::Retry || *answer == Answer::KeyboardGone) return *answer;
    for (Answer one : wanted)
      if (one == *answer) return *answer;
  }
}

// SaveFailureText() is what the save failure screen says when the program
// ends: its seven fixed lines, what went wrong, and where this session's
// directory is kept (or that nothing needed keeping).
std::string SaveFailureText(const SaveResult& saved, const RescueResult& rescued) {
  return FailureLines(saved) + RescueLine(rescued) + '\n';
}

// ShowSaveFailure() beeps, as the failure is first shown, and shows it.
void ShowSaveFailure(TextScreen& screen, std::string_view text) { DrawFailure(screen, text, true); }

}  // namespace

FailureChoice OfferRetry(TextScreen& screen, const SaveResult& saved,
                         const std::function<RescueResult()>& rescue) {
  std::string shown = FailureLines(saved);
  bool lostIfEnded = false;
  ShowSaveFailure(screen, shown + std::string(RetryPrompt));
  for (;;) {
    Answer answer = ReadAnswer(screen, {Answer::End});
    if (answer == Answer::End) {
      DrawFailure(screen, shown + std::string(lostIfEnded ? EndAndLoseQuestion : EndQuestion),
                  false);
      answer = ReadAnswer(screen, {Answer::Yes, Answer::No});
    }
    if (answer == Answer::Retry) return {true, ""};
    if (answer == Answer::No) {
      DrawFailure(screen, shown + std::string(RetryPrompt), false);
      continue;
    }
    // Yes, or nobody left to ask: the directory goes to a file of its own.
    const RescueResult rescued = rescue();
    shown = SaveFailureText(saved, rescued);
    if (rescued.Kept() || !rescued.Needed || answer == Answer::KeyboardGone || lostIfEnded) {
      DrawFailure(screen, shown, false);
      return {false, shown};
    }
    lostIfEnded = true;
    ShowSaveFailure(screen, shown + std::string(RetryPrompt));
  }
}

}  // namespace tellora::textmode
