/*
 * Lets the windowed program answer a command line without opening a window: the text that
 * AnswerCommandLine() gives is printed and its exit code returned, which main() asks for before it
 * loads the directory.
 */
#include "windows/app/windowed_program_options.h"

#include <cstdio>

namespace tellora {

namespace {

constexpr const char* Help =
    R"(Tellora's telephone and address directory in a window of the desktop. The
directory file is read when the program starts and written back when it
ends.

Keys: Alt+N, Alt+D, Alt+P, Alt+E and Alt+C go to the name list and the four
boxes, Tab and Shift+Tab from one to the next; the arrows, PgUp, PgDn,
Home, End and a letter move through the list; Escape, or Enter outside the
address and comments boxes, saves and ends. F10 or Alt opens the menu
bar, whose Book menu adds, removes and sorts.

The file's letters beyond ASCII are shown and written in Windows-1252;
--charset cp437 (or TELLORA_CHARSET=cp437 in the environment) shows them
as the text program does, for a file both programs work on.

Exit codes: 0 when the file holds the directory at the end, 1 when it does
not, 2 for a mistaken command line.
More in the manual page tlrgui(1).
)";

}  // namespace

std::optional<int> AnswerOptions(const CommandLine& line, const std::filesystem::path& file) {
  std::optional<CommandLineAnswer> answer = AnswerCommandLine(line, Program::Windowed, Help, file);
  // An empty result sends main() on to build the application; a value, 0 included, ends the
  // process with that code, so success and "nothing to answer" stay apart.
  if (!answer) return std::nullopt;
  std::fputs(answer->Text.c_str(), answer->ExitCode == 0 ? stdout : stderr);
  return answer->ExitCode;
}

}  // namespace tellora
