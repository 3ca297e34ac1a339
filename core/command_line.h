#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/directory_location.h"
#include "core/file_charset.h"

namespace tellora {

// What a program's command line asks for.
enum class Request { Run, Help, Version, Mistake };

// A program's command line as read:
// `[--help | --version] [--charset NAME] [FILE]`.
struct CommandLine {
  Request Asked = Request::Run;
  std::optional<std::string> File;     // the FILE argument, when one was given
  std::optional<FileCharset> Charset;  // --charset, else $TELLORA_CHARSET; nothing: neither
  std::string Mistake;                 // what was wrong, for Request::Mistake
};

// ReadCommandLine() reads --help, --version and --charset NAME (or an
// unambiguous start of each) and at most one FILE, in any order; "--"
// ends the options. The first option decides what is asked; the help
// names the FILE given. Without --charset, $TELLORA_CHARSET sets the
// charset; a name that is no charset, in either, is a mistake.
CommandLine ReadCommandLine(int argc, char* argv[]);

// ProgramCharset() is the charset a program reads and writes the file's
// bytes in: the one its command line or the environment sets, else its
// own (TextProgramCharset, WindowedProgramCharset).
FileCharset ProgramCharset(const CommandLine& line, FileCharset own);

// What a program says instead of running: the text goes to standard
// output with exit code 0, to standard error otherwise.
struct CommandLineAnswer {
  int ExitCode = 0;
  std::string Text;
};

// UnrecognisedOption() is how every program's mistake names an option it
// does not know: "unrecognised option '-x'".
std::string UnrecognisedOption(std::string_view option);

// OptionTakesNoArgument() is how every program's mistake names an option
// given a value it does not take.
std::string OptionTakesNoArgument(std::string_view option);

// ProgramName() is the name a program is run by.
std::string_view ProgramName(Program program);

// HelpAboutTheFile() ends every program's help: the rule of where its
// directory file is, then the file it would use if started now, as a full
// path where the current folder is known.
std::string HelpAboutTheFile(Program program, const std::filesystem::path& file);

// AnswerCommandLine() is a program's answer to --help (its usage line,
// `help` and where its directory file is), to --version, or to a mistake
// (exit code 2); nothing when the program is to run.
std::optional<CommandLineAnswer> AnswerCommandLine(const CommandLine& line, Program program,
                                                   std::string_view help,
                                                   const std::filesystem::path& file);

}  // namespace tellora
