/*
 * Turns a parsed command line into printed text and an exit code when there is something to
 * answer, using the help text below and the directory's path; otherwise it prints nothing and
 * leaves the run to its caller.
 */
#include "textmode/terminal/text_program_options.h"

#include <cstdio>

namespace tellora::textmode {

namespace {

constexpr const char* Help =
    R"(Tellora's telephone and address directory, full screen in this terminal
(80 x 24 at least). The directory file is read when the program starts and
written back when it ends; a save that fails is offered again.

Keys: the arrows, PgUp, PgDn, Home, End and a letter move through the name
list; Tab goes from field to field and back to the list; Ins adds a
person, Del removes one; F1 shows the help, F10 the main menu; Alt-X saves
and quits, and so does Esc then x within $ESCDELAY milliseconds (300
unless set; a lone Esc acts once that time is up).

The file's text is code page 437; --charset windows-1252 (or
TELLORA_CHARSET=windows-1252) shows and types it as tlrgui does.

Exit codes: 0 when the file holds the directory at the end, 1 when it does
not or there is no terminal, 2 for a mistaken command line.
More in the manual page tlrtext(1).
)";

}  // namespace

std::optional<int> AnswerOptions(const CommandLine& line, const std::filesystem::path& file) {
  std::optional<CommandLineAnswer> answer = AnswerCommandLine(line, Program::Text, Help, file);
  if (!answer) return std::nullopt;
  // Code 0, a request that was answered, goes to standard output; any other code, such as 2 for a
  // mistaken command line, goes to standard error and so stays out of piped output.
  std::fputs(answer->Text.c_str(), answer->ExitCode == 0 ? stdout : stderr);
  return answer->ExitCode;
}

}  // namespace tellora::textmode
