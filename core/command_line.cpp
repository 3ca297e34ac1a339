#include "core/command_line.h"

#include <getopt.h>

#include <system_error>
#include <utility>

#include "core/charset_setting.h"
#include "core/version.h"

namespace tellora {

namespace {

// getopt_long() values of the options; beyond every character, so that a
// mistake names the option's argument and not a short option.
enum OptionId { HelpOption = 256, VersionOption, CharsetOption };

std::string MistakeOf(char* argv[]) {
  if (optopt == CharsetOption) return "option '--charset' needs a charset's name";
  if (optopt == HelpOption || optopt == VersionOption)
    return OptionTakesNoArgument(argv[optind - 1]);
  if (optopt != 0) return UnrecognisedOption("-" + std::string(1, static_cast<char>(optopt)));
  return UnrecognisedOption(argv[optind - 1]);
}

CommandLine Asking(Request asked, std::string mistake = "") {
  CommandLine line;
  line.Asked = asked;
  line.Mistake = std::move(mistake);
  return line;
}

// The command line to run with these files, or the mistake they make.
CommandLine WithFiles(int count, char* files[]) {
  if (count > 1)
    return Asking(Request::Mistake, "more than one file: '" + std::string(files[1]) + "'");
  CommandLine line;
  if (count == 1 && *files[0] == '\0') return Asking(Request::Mistake, "the file name is empty");
  if (count == 1) line.File = files[0];
  return line;
}

// The charset to run with: the option's when given, else the
// environment's; a mistake in either.
CommandLine WithCharset(CommandLine run, const std::optional<CharsetSetting>& option) {
  const CharsetSetting setting = option ? *option : CharsetOfEnvironment();
  if (!setting.Mistake.empty()) return Asking(Request::Mistake, setting.Mistake);
  run.Charset = setting.Charset;
  return run;
}

}  // namespace

CommandLine ReadCommandLine(int argc, char* argv[]) {
  static constexpr option Options[] = {{"help", no_argument, nullptr, HelpOption},
                                       {"version", no_argument, nullptr, VersionOption},
                                       {"charset", required_argument, nullptr, CharsetOption},
                                       {nullptr, 0, nullptr, 0}};
  CommandLine line;
  std::optional<CharsetSetting> charset;
  opterr = 0;  // the program says what was wrong, in its own words
  optind = 0;  // glibc starts afresh, also on a second command line
  // The leading ':' tells a missing argument apart from an unknown option.
  for (int option; (option = getopt_long(argc, argv, ":", Options, nullptr)) != -1;) {
    if (line.Asked != Request::Run) continue;  // the first option decides
    if (option == HelpOption) line = Asking(Request::Help);
    if (option == VersionOption) line = Asking(Request::Version);
    if (option == '?' || option == ':') line = Asking(Request::Mistake, MistakeOf(argv));
    if (option == CharsetOption) charset = CharsetOfOption(optarg);
    if (charset && !charset->Mistake.empty()) line = Asking(Request::Mistake, charset->Mistake);
  }
  // getopt_long() has moved the files after the options.
  CommandLine run = WithFiles(argc - optind, argv + optind);
  if (line.Asked == Request::Help) line.File = run.File;
  if (line.Asked != Request::Run) return line;
  return run.Asked == Request::Run ? WithCharset(run, charset) : run;
}

FileCharset ProgramCharset(const CommandLine& line, FileCharset own) {
  return line.Charset.value_or(own);
}

std::string UnrecognisedOption(std::string_view option) {
  return "unrecognised option '" + std::string(option) + "'";
}

std::string OptionTakesNoArgument(std::string_view option) {
  return "option '" + std::string(option) + "' takes no argument";
}

std::string_view ProgramName(Program program) {
  switch (program) {
    case Program::Text: return "tlrtext";
    case Program::Windowed: return "tlrgui";
    case Program::Card: return "tlrcard";
  }
  return "";
}

std::string HelpAboutTheFile(Program program, const std::filesystem::path& file) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(file, error);
  return std::string(DirectoryRule(program)) + "Started now, it would use " +
         (error ? file : absolute).string() + "\n";
}

std::optional<CommandLineAnswer> AnswerCommandLine(const CommandLine& line, Program program,
                                                   std::string_view help,
                                                   const std::filesystem::path& file) {
  const std::string name(ProgramName(program));
  const std::string usage = "Usage: " + name + " [--help | --version] [--charset NAME] [FILE]\n";
  switch (line.Asked) {
    case Request::Run: return std::nullopt;
    case Request::Help:
      return CommandLineAnswer{0,
                               usage + std::string(help) + "\n" + HelpAboutTheFile(program, file)};
    case Request::Version:
      return CommandLineAnswer{
          0, name + " (Tellora) " + Version + "\nCopyright the Tellora authors; MIT licence.\n"};
    case Request::Mistake:
      return CommandLineAnswer{
          2, name + ": " + line.Mistake + "\n" + usage + "Try '" + name + " --help' for more.\n"};
  }
  return std::nullopt;
}

}  // namespace tellora
