#include "interchange/commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <variant>

#include "core/command_line.h"
#include "core/directory_file.h"
#include "core/directory_location.h"
#include "core/sort_order.h"
#include "interchange/contact_input.h"
#include "interchange/directory_export.h"
#include "interchange/import_merge.h"
#include "interchange/person_listing.h"

namespace tellora::interchange {

namespace {

constexpr const char* Prefix = "tlrcard: ";

// An input read whole, and whether it can be read again: a plain file
// can; standard input from a pipe or a terminal, a FIFO or a shell's
// <(...) gives its bytes once.
struct InputRead {
  std::string Bytes;
  bool Lasting = true;
};

// Reads an input whole: a file, or standard input for "-"; nothing, and
// the problem told, when it cannot be read.
std::optional<InputRead> ReadInput(const std::string& name, std::string& problem) {
  const int fd = name == "-" ? STDIN_FILENO : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  InputRead input;
  int error = fd < 0 ? errno : 0;
  struct stat status {};
  if (error == 0) input.Lasting = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
  for (char buffer[64 * 1024]; error == 0;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno != EINTR) error = errno;
    if (got == 0) break;
    if (got > 0) input.Bytes.append(buffer, static_cast<std::size_t>(got));
  }
  if (fd > STDIN_FILENO) ::close(fd);
  if (error == 0) return input;
  problem = name + ": cannot be read (" + std::strerror(error) + ")";
  return std::nullopt;
}

int LostUnder(const std::vector<Contact>& contacts, Charset charset) {
  std::vector<std::string> lost;
  for (const Contact& contact : contacts)
    for (Field field : FileOrder) BytesOfText(contact.Text.FieldText(field), charset, lost);
  return static_cast<int>(lost.size());
}

// Why a load found no file to read, or "" when it read one or found none.
std::string LoadProblem(const DirectoryFile& file, const LoadResult& loaded) {
  if (loaded.State != FileState::Unreadable) return "";
  return file.Path().string() + ": cannot be read (" + std::strerror(loaded.SystemError) + ")";
}

// The directory that a command other than import needs to exist, or why
// there is none.
std::variant<Directory, std::string> ExistingDirectory(DirectoryFile& file) {
  LoadResult loaded = file.Load();
  if (std::string problem = LoadProblem(file, loaded); !problem.empty()) return problem;
  if (loaded.State == FileState::Missing)
    return file.Path().string() + ": no such directory file (give --file, or set TELLORA_FILE)";
  return std::move(loaded.Directory);
}

// How the file's bytes read: as the command line says, else as its bytes
// 128 to 255 tell; where they do not, for an import the charset that
// holds more of the new contacts' characters, and else the text
// program's. Says on `messages` which, and why.
Charset ChosenCharset(const CardCommandLine& line, const Directory& directory,
                      const std::vector<Contact>& incoming, std::ostream& messages) {
  messages << Prefix << "charset ";
  if (line.FileCharset) {
    messages << CharsetName(*line.FileCharset) << "\n";
    return *line.FileCharset;
  }
  if (std::optional<Charset> chosen = CharsetOfDirectory(directory)) {
    messages << CharsetName(*chosen)
             << " (auto: the file's bytes 128 to 255 read as letters there)\n";
    return *chosen;
  }
  const int lostUnderCp437 = LostUnder(incoming, Charset::Cp437);
  const int lostUnderWindows1252 = LostUnder(incoming, Charset::Windows1252);
  if (lostUnderCp437 == lostUnderWindows1252) {
    messages << "cp437 (auto: nothing tells the two apart, so the text program's)\n";
    return Charset::Cp437;
  }
  const Charset charset =
      lostUnderWindows1252 < lostUnderCp437 ? Charset::Windows1252 : Charset::Cp437;
  messages << CharsetName(charset) << " (auto: it holds more of the new contacts' characters)\n";
  return charset;
}

// How a listing reads the file's bytes, without a word: its output may be
// a mail program's.
Charset ListingCharset(const CardCommandLine& line, const Directory& directory) {
  return line.FileCharset.value_or(CharsetOfDirectory(directory).value_or(Charset::Cp437));
}

// The directory that must exist, or nothing once `messages` says why.
std::optional<Directory> DirectoryOrTell(DirectoryFile& file, std::ostream& messages) {
  auto directory = ExistingDirectory(file);
  if (auto* problem = std::get_if<std::string>(&directory)) {
    messages << Prefix << *problem << "\n";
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
  const Charset charset = ChosenCharset(line, persons, {}, messages);
  Exported exported = ExportDirectory(persons, charset, *line.Format, line.Written);
  for (const std::string& notice : exported.Notices) messages << Prefix << notice << "\n";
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

// Reads every input; false, with the problem told, when one cannot be read
// or holds bad input. `lasting` becomes false when one cannot be read again.
bool ReadInputs(const std::vector<std::string>& names, std::vector<Contact>& contacts,
                bool& lasting, std::ostream& messages) {
  for (const std::string& name : names) {
    std::string problem;
    std::optional<InputRead> input = ReadInput(name, problem);
    if (!input) {
      messages << Prefix << problem << "; nothing imported\n";
      return false;
    }
    lasting = lasting && input->Lasting;
    ContactsRead read = ReadContacts(input->Bytes, name);
    if (read.Problem) {
      messages << Prefix << name << ":" << read.Problem->Line << ": " << read.Problem->Message
               << "; nothing imported\n";
      return false;
    }
    if (!read.NotKept.empty()) {
      messages << Prefix << name << ": not kept:";
      const char* separator = " ";
      for (const auto& [what, count] : read.NotKept) {
        messages << separator << Printable(what) << " (" << count << ")";
        separator = ", ";
      }
      messages << "\n";
    }
    std::move(read.Contacts.begin(), read.Contacts.end(), std::back_inserter(contacts));
  }
  return true;
}

// The counts, which every import reports, whether or not its contacts
// were `taken` into the directory.
void ReportCounts(const ImportOutcome& outcome, bool dryRun, bool taken, std::ostream& messages) {
  const int added = taken ? static_cast<int>(outcome.Added.size()) : 0;
  messages << Prefix << "read " << outcome.Read << ", " << (dryRun ? "would add " : "added ")
           << added << ", skipped " << outcome.Skipped << ", cut " << outcome.Cut
           << (taken ? "" : "; nothing imported") << "\n";
}

// An import that stopped before its contacts were merged: the counts of
// the ones read so far, and the exit status.
int ImportStopped(int read, bool dryRun, std::ostream& messages) {
  ImportOutcome stopped;
  stopped.Read = read;
  ReportCounts(stopped, dryRun, false, messages);
  return ExitFailed;
}

// A file given as an input is still there when the save fails, but what
// came through a pipe is not: then the directory with its contacts is kept
// in a rescue file.
void RescueInputs(DirectoryFile& file, const Directory& directory, std::ostream& messages) {
  const RescueResult rescued = file.Rescue(directory);
  messages << Prefix << "as an input cannot be read again (standard input, a pipe), ";
  if (rescued.Kept())
    messages << "the directory with its contacts is kept in " << rescued.Path.string() << "\n";
  else
    messages << "the directory with its contacts could not be kept in a file of its own either ("
             << std::strerror(rescued.SystemError) << ")\n";
}

int Import(const CardCommandLine& line, DirectoryFile& file, std::ostream& out,
           std::ostream& messages) {
  LoadResult loaded = file.Load();
  if (std::string problem = LoadProblem(file, loaded); !problem.empty()) {
    messages << Prefix << problem << "; nothing imported\n";
    return ImportStopped(0, line.DryRun, messages);
  }
  std::vector<Contact> contacts;
  bool inputsLast = true;
  if (!ReadInputs(line.Operands, contacts, inputsLast, messages))
    return ImportStopped(static_cast<int>(contacts.size()), line.DryRun, messages);
  const Charset charset = ChosenCharset(line, loaded.Directory, contacts, messages);
  ImportOutcome outcome = ImportContacts(loaded.Directory, contacts, {charset, line.Cut});
  for (const std::string& notice : outcome.Notices) messages << Prefix << notice << "\n";
  for (const std::string& problem : outcome.Problems) messages << Prefix << problem << "\n";
  if (outcome.Ok() && line.DryRun)
    for (std::size_t place : outcome.Added)
      out << "would add " << ContactWhere(contacts[place]) << "\n";
  bool taken = outcome.Ok();
  if (taken && !line.DryRun && !outcome.Added.empty()) {
    // A file that another program changed since the load is not replaced:
    // the import is given up, and the inputs that are files stay for
    // another try.
    if (SaveResult saved = file.Save(outcome.Result, WhenChanged::Refuse); !saved.Ok()) {
      messages << Prefix << saved.Message() << "; nothing imported\n";
      if (!inputsLast) RescueInputs(file, outcome.Result, messages);
      taken = false;
    }
  }
  ReportCounts(outcome, line.DryRun, taken, messages);
  return taken ? ExitDone : ExitFailed;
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
    case Command::Import: return Import(line, file, out, messages);
    case Command::List: return List(line, file, out, messages);
    case Command::Query: return Query(line, file, out);
    case Command::Sync:  // tlrcard's main() gives it to the sync
    case Command::Help:
    case Command::Version: break;
  }
  return ExitDone;
}

}  // namespace tellora::interchange
