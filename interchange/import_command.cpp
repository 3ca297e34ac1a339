#include "interchange/import_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "core/printable_text.h"
#include "interchange/commands.h"
#include "interchange/contact_input.h"
#include "interchange/import_plan.h"
#include "interchange/kept_aside.h"
#include "interchange/messages.h"

namespace tellora::interchange {

namespace {

// An input read whole, and whether it can be read again.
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
  // A file's size is known: its bytes are read into room made once.
  if (input.Lasting) input.Bytes.reserve(static_cast<std::size_t>(status.st_size));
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

// The kinds of data an input held that have no place in a person.
void TellNotKept(const std::string& input, const ContactsRead& read, std::ostream& messages) {
  if (read.NotKept.empty()) return;
  std::string line = input + ": not kept:";
  const char* separator = " ";
  for (const auto& [what, count] : read.NotKept) {
    line += separator + what + " (" + std::to_string(count) + ")";
    separator = ", ";
  }
  Say(messages, line);
}

// Reads every input; nothing, with the problem told, when one cannot be
// read or is no contacts at all. `read` counts the contacts read so far.
std::optional<std::vector<ImportInput>> ReadInputs(const CardCommandLine& line, int& read,
                                                   std::ostream& messages) {
  std::vector<ImportInput> inputs;
  for (const std::string& name : line.Operands) {
    std::string problem;
    std::optional<InputRead> input = ReadInput(name, problem);
    if (!input) {
      Say(messages, problem + "; nothing imported");
      return std::nullopt;
    }
    const std::size_t room = MostContactsRead - static_cast<std::size_t>(read);
    // Handed over whole: the cards kept aside are parts of it, not copies.
    ContactsRead contacts =
        ReadContacts(std::make_shared<const std::string>(std::move(input->Bytes)), name,
                     {line.InputCharset, room});
    if (contacts.Problem) {
      Say(messages, name + ":" + std::to_string(contacts.Problem->Line) + ": " +
                        contacts.Problem->Message + "; nothing imported");
      return std::nullopt;
    }
    if (!contacts.GuessedCharset.empty())
      Say(messages, name + ": not UTF-8, so read as " + contacts.GuessedCharset +
                        " (--input-charset names another)");
    TellNotKept(name, contacts, messages);
    read += static_cast<int>(contacts.Contacts.size() + contacts.Unread.size());
    inputs.push_back({name, std::move(contacts), input->Lasting});
  }
  return inputs;
}

// What an import did: whether its contacts went into the directory, and
// how many were kept aside (or would be, in a dry run).
struct ImportDone {
  bool Imported = false;
  int KeptAside = 0;
};

// The counts, which every import reports, whether or not its contacts
// were imported.
void ReportCounts(const ImportPlan& plan, bool dryRun, ImportDone done, std::ostream& messages) {
  const int added = done.Imported ? static_cast<int>(plan.Merge.Added.size()) : 0;
  Say(messages, "read " + std::to_string(plan.Read) + ", " + (dryRun ? "would add " : "added ") +
                    std::to_string(added) + ", skipped " + std::to_string(plan.Skipped) + ", cut " +
                    std::to_string(plan.Merge.Cut) + ", " +
                    (dryRun ? "would keep aside " : "kept aside ") +
                    std::to_string(done.KeptAside) + (done.Imported ? "" : "; nothing imported"));
}

// An import that stopped before its contacts were merged: the counts of
// the ones read so far, and the exit status.
int ImportStopped(int read, bool dryRun, std::ostream& messages) {
  ImportPlan stopped;
  stopped.Read = read;
  ReportCounts(stopped, dryRun, {}, messages);
  return ExitFailed;
}

void TellPlan(const ImportPlan& plan, std::ostream& messages) {
  Say(messages, std::string("charset ") + CharsetName(plan.FileCharset) +
                    (plan.CharsetReason.empty() ? "" : " (" + plan.CharsetReason + ")"));
  for (const std::string& notice : plan.Notices) Say(messages, notice);
  for (const std::string& problem : plan.Problems) Say(messages, problem);
}

// A file given as an input is still there when the save fails, but what
// came through a pipe is not: then the directory with its contacts is kept
// in a rescue file.
void RescueInputs(DirectoryFile& file, const Directory& directory, std::ostream& messages) {
  const RescueResult rescued = file.Rescue(directory);
  const std::string why = "as an input cannot be read again (standard input, a pipe), ";
  if (rescued.Kept())
    Say(messages, why + "the directory with its contacts is kept in " + rescued.Path.string());
  else
    Say(messages, why +
                      "the directory with its contacts could not be kept in a file of its "
                      "own either (" +
                      std::strerror(rescued.SystemError) + ")");
}

// Keeps aside what does not come in whole, then saves: first, so that
// nothing the directory does not take is ever lost.
ImportDone Carry(const ImportPlan& plan, DirectoryFile& file, std::ostream& messages) {
  ImportDone done;
  if (!plan.KeptAside.empty()) {
    const KeptAsideFile kept = KeepAside(file, plan.KeptAside);
    if (!kept.Kept()) {
      Say(messages, "the contacts that do not come in whole could not be kept aside (" +
                        std::string(std::strerror(kept.SystemError)) + "); nothing imported");
      return done;
    }
    Say(messages, "kept aside whole, as vCards: " + kept.Path.string());
    done.KeptAside = plan.KeptAsideCount();
  }
  // A file that another program changed since the load is not replaced:
  // the import is given up, and the inputs that are files stay for
  // another try.
  if (!plan.Merge.Added.empty())
    if (SaveResult saved = file.Save(plan.Merge.Result, WhenChanged::Refuse); !saved.Ok()) {
      Say(messages, saved.Message() + "; nothing imported");
      if (plan.RescueWhenNotSaved) RescueInputs(file, plan.Merge.Result, messages);
      return done;
    }
  // Inputs that held cards but no contact import nothing, though their
  // cards are kept aside.
  done.Imported = !plan.NothingRead();
  return done;
}

}  // namespace

int RunImport(const CardCommandLine& line, DirectoryFile& file, std::ostream& out,
              std::ostream& messages) {
  LoadResult loaded = file.Load();
  if (std::string problem = LoadProblem(file, loaded); !problem.empty()) {
    Say(messages, problem + "; nothing imported");
    return ImportStopped(0, line.DryRun, messages);
  }
  int read = 0;
  std::optional<std::vector<ImportInput>> inputs = ReadInputs(line, read, messages);
  if (!inputs) return ImportStopped(read, line.DryRun, messages);
  const ImportPlan plan =
      PlanImport(loaded.Directory, std::move(*inputs),
                 {line.FileCharset, line.Strict ? ImportRule::Strict : ImportRule::Tolerant});
  TellPlan(plan, messages);
  ImportDone done;
  if (plan.Ok() && line.DryRun) {
    for (const std::string& where : plan.AddedWhere)
      out << "would add " << Printable(where) << "\n";
    done = {!plan.NothingRead(), plan.KeptAsideCount()};
  } else if (plan.Ok()) {
    done = Carry(plan, file, messages);
  }
  ReportCounts(plan, line.DryRun, done, messages);
  return done.Imported ? ExitDone : ExitFailed;
}

}  // namespace tellora::interchange
