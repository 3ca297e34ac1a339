#include "interchange/commands.h"

#include <exception>
#include <filesystem>
#include <variant>

#include "core/command_line.h"
#include "core/directory_file.h"
#include "core/directory_location.h"
#include "core/sort_order.h"
#include "interchange/charset_choice.h"
#include "interchange/directory_export.h"
#include "interchange/import_command.h"
#include "interchange/messages.h"
#include "interchange/person_listing.h"

namespace tellora::interchange {

namespace {

// The directory that a command other than import needs to exist, or why
// there is none.
std::variant<Directory, std::string> ExistingDirectory(DirectoryFile& file) {
  LoadResult loaded = file.Load();
  if (std::string problem = LoadProblem(file, loaded); !problem.empty()) return problem;
  if (loaded.State == FileState::Missing)
    return file.Path().string() + ": no such directory file (give --file, or set TELLORA_FILE)";
  return std::move(loaded.Directory);
}

// Says on `messages` which charset the file is read in, and why.
void TellCharset(const CharsetChoice& choice, std::ostream& messages) {
  Say(messages, std::string("charset ") + CharsetName(choice.Chosen) +
                    (choice.Reason.empty() ? "" : " (" + choice.Reason + ")"));
}

// How a listing reads the file's bytes, without a word: its output may be
// a mail program's.
Charset ListingCharset(const CardCommandLine& line, const Directory& directory) {
  return ReadingCharset(directory, line.FileCharset).Chosen;
}

// The directory that must exist, or nothing once `messages` says why.
std::optional<Directory> DirectoryOrTell(DirectoryFile& file, std::ostream& messages) {
  auto directory = ExistingDirectory(file);
  if (auto* problem = std::get_if<std::string>(&directory)) {
    Say(messages, *problem);
    return std::nullopt;
  }
  return std::move(std::get<Directory>(directory));
}

int Export(const CardCommandLine& line, DirectoryFile& file, std::ostream& out,
           std::ostream& messages) {
  std::optional<Directory> directory = DirectoryOrTell(file, messages);
  if (!directory) return ExitFailed;
  Directory& persons = *directory;
  SortByListKeys(persons, true);
  const CharsetChoice charset = ReadingCharset(persons, line.FileCharset);
  TellCharset(charset, messages);
  Exported exported = ExportDirectory(persons, charset.Chosen, *line.Format, line.Written);
  for (const std::string& notice : exported.Notices) Say(messages, notice);
  out << exported.Text;
  return ExitDone;
}

int List(const CardCommandLine& line, DirectoryFile& file, std::ostream& out,
         std::ostream& messages) {
  std::optional<Directory> directory = DirectoryOrTell(file, messages);
  if (!directory) return ExitFailed;
  const Directory& persons = *directory;
  const std::string pattern = line.Operands.empty() ? "" : line.Operands.front();
  for (const ContactText& text : MatchingPersons(persons, ListingCharset(line, persons), pattern))
    out << ListLine(text);
  return ExitDone;
}

int Query(const CardCommandLine& line, DirectoryFile& file, std::ostream& out) {
  // The mail program shows the first line of the answer; standard error
  // would only spoil its screen.
  auto directory = ExistingDirectory(file);
  if (auto* problem = std::get_if<std::string>(&directory)) {
    out << "Tellora: " << *problem << "\n";
    return ExitFailed;
  }
  const Directory& persons = std::get<Directory>(directory);
  const std::string& pattern = line.Operands.front();
  std::vector<ContactText> matching =
      MatchingPersons(persons, ListingCharset(line, persons), pattern);
  out << QueryAnswer(matching, pattern);
  return AnswersQuery(matching) ? ExitDone : ExitFailed;
}

}  // namespace

int RunCommand(const CardCommandLine& line, std::ostream& out, std::ostream& messages) {
  const std::filesystem::path path =
      DirectoryPath(Program::Card, line.File, RunningProgramFolder());
  if (line.Command == Command::Help) {
    out << HelpText() << "\n" << HelpAboutTheFile(Program::Card, path);
    return ExitDone;
  }
  if (line.Command == Command::Version) {
    tellora::CommandLine version;
    version.Asked = Request::Version;
    out << AnswerCommandLine(version, Program::Card, "", path)->Text;
    return ExitDone;
  }
  // Before the load, so that an import's save has a folder to go to; when
  // it cannot be made, that save fails and says why.
  if (line.Command == Command::Import) MakeFolderFor(path);
  DirectoryFile file(path, LoadRules::TextMode);
  switch (line.Command) {
    case Command::Export: return Export(line, file, out, messages);
    case Command::Import: return RunImport(line, file, out, messages);
    case Command::List: return List(line, file, out, messages);
    case Command::Query: return Query(line, file, out);
    case Command::Sync:  // tlrcard's main() gives it to the sync's program
    case Command::Help:
    case Command::Version: break;
  }
  return ExitDone;
}

int RunCardProgram(const std::vector<std::string>& arguments, std::ostream& out,
                   std::ostream& messages, const std::function<int(const CardCommandLine&)>& run) {
  auto line = ReadCardCommandLine(arguments);
  if (auto* error = std::get_if<UsageError>(&line)) {
    Say(messages, error->Message);
    messages << "Try 'tlrcard --help' for more.\n";
    return ExitUsage;
  }
  int status = ExitFailed;
  try {
    status = run(std::get<CardCommandLine>(line));
  } catch (const std::exception& error) {
    Say(messages, error.what());
    return ExitFailed;
  }
  out.flush();
  if (!out) {
    Say(messages, "the output could not be written");
    return ExitFailed;
  }
  return status;
}

}  // namespace tellora::interchange
