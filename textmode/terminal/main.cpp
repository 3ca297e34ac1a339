// TLRTEXT: the text program in the terminal it was started from, on the
// directory file that the one rule of every program finds.

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>

#include "core/command_line.h"
#include "core/directory_file.h"
#include "core/directory_location.h"
#include "textmode/program/file_text_charset.h"
#include "textmode/program/text_program.h"
#include "textmode/screen/text_screen.h"
#include "textmode/terminal/terminal_console.h"
#include "textmode/terminal/text_program_options.h"

using tellora::CommandLine;
using tellora::DirectoryFile;
using tellora::LoadRules;
using namespace tellora::textmode;

int main(int argc, char* argv[]) {
  CommandLine line = tellora::ReadCommandLine(argc, argv);
  const std::filesystem::path path =
      tellora::DirectoryPath(tellora::Program::Text, line.File, tellora::RunningProgramFolder());
  if (std::optional<int> code = AnswerOptions(line, path)) return *code;
  // The locale's charset for what is typed and shown; nothing else of it
  // is used (the program speaks English throughout, the system's causes
  // too), and each part taken in is another file read and mapped.
  std::setlocale(LC_CTYPE, "");
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fputs("tlrtext: runs only in a terminal\n", stderr);
    return 1;
  }
  OpenedTerminal terminal = TerminalConsole::Open(
      FileTextCharset(tellora::ProgramCharset(line, tellora::TextProgramCharset)));
  if (!terminal.Console) {
    std::fprintf(stderr, "tlrtext: %s\n", terminal.Problem.c_str());
    return 1;
  }
  std::unique_ptr<TerminalConsole> console = std::move(terminal.Console);
  TextScreen screen(*console);
  // When it cannot be made, the save fails and the failure screen says why.
  tellora::MakeFolderFor(path);
  DirectoryFile file(path, LoadRules::TextMode);
  ProgramEnd end;
  try {
    end = RunTextProgram(screen, file);
  } catch (const std::exception& error) {
    console->Restore();
    std::fprintf(stderr, "tlrtext: %s\n", error.what());
    return 1;
  }
  const bool terminalLeft = !console->TerminalGone();
  console->Restore();
  // The save failure screen goes with the terminal's alternate screen; its
  // text is written again where the person can still read it, or, with no
  // terminal left, to standard error.
  if (end.ExitCode != 0) std::fputs(end.FailureText.c_str(), terminalLeft ? stdout : stderr);
  return end.ExitCode;
}
