#include "sync/sync_command.h"

#include <cstring>
#include <filesystem>
#include <memory>

#include "core/directory_file.h"
#include "interchange/commands.h"
#include "interchange/kept_aside.h"
#include "sync/carddav_storage.h"
#include "sync/credentials.h"
#include "sync/directory_merge.h"
#include "sync/sync_engine.h"
#include "sync/vdir_storage.h"

namespace tellora::sync {

namespace {

using interchange::ExitDone;
using interchange::ExitFailed;
using interchange::ExitUsage;

constexpr const char* Prefix = "tlrcard: ";
// Saves tried when other programs keep saving the file meanwhile.
constexpr int MostSaves = 3;

// The other side as the state is keyed by it: the URL given, or the
// folder's absolute path.
std::string OtherSide(const interchange::CardCommandLine& line) {
  if (!line.Vdir) return line.Operands.front();
  std::error_code error;
  return std::filesystem::absolute(*line.Vdir, error).lexically_normal().string();
}

// The address book a URL leads to: the one the state found before, else
// the only one found; nothing when none or several (the latter listed).
std::optional<std::string> AddressBookUrl(HttpClient& client, const std::string& url,
                                          const SyncState& state, int& status,
                                          std::ostream& messages) {
  if (!state.Storage.empty()) return state.Storage;
  Discovery found = DiscoverAddressBooks(client, url);
  if (!found.Result.Ok()) {
    messages << Prefix << found.Result.Message << "\n";
    status = ExitFailed;
    return std::nullopt;
  }
  if (found.AddressBooks.size() == 1) return found.AddressBooks.front().Url;
  messages << Prefix << url << " leads to " << found.AddressBooks.size()
           << " address books; give the URL of one:\n";
  for (const AddressBook& book : found.AddressBooks)
    messages << "  " << book.Url << (book.Name.empty() ? "" : "  (" + book.Name + ")") << "\n";
  status = ExitUsage;
  return std::nullopt;
}

std::string Counts(const char* side, int added, int changed, int removed) {
  return std::string(side) + " " + std::to_string(added) + " added, " + std::to_string(changed) +
         " changed, " + std::to_string(removed) + " removed";
}

// Where the sync's work stands: whether the directory was saved with it,
// and what stopped the sync or its saves ("" when nothing did).
struct SyncOutcome {
  bool SavedHere = false;
  std::string Failure;
};

// One line for each thing done; of those here, only once the directory
// holds them.
void TellActions(const SyncReport& report, bool dryRun, bool savedHere, std::ostream& out,
                 std::ostream& messages) {
  for (const SyncAction& action : report.Actions)
    if (dryRun || savedHere || !action.Here) (dryRun ? out : messages) << action.Line << "\n";
}

void Summarize(const SyncReport& report, bool dryRun, const SyncOutcome& outcome,
               const std::string& with, std::ostream& messages) {
  const SyncCounts& counts = report.Counts;
  const std::string there =
      Counts("there", counts.AddedThere, counts.ChangedThere, counts.RemovedThere);
  const std::string keptAside = std::to_string(counts.KeptAside) + " cards kept aside";
  if (dryRun || outcome.SavedHere) {
    messages << Prefix
             << (dryRun                    ? "would sync"
                 : outcome.Failure.empty() ? "synced"
                                           : "sync failed")
             << " with " << with << ": "
             << Counts("here", counts.AddedHere, counts.ChangedHere, counts.RemovedHere) << "; "
             << there << "; " << counts.Conflicts << " conflicts kept, " << keptAside << "\n";
    if (!dryRun && !outcome.Failure.empty())
      messages << Prefix << "what went to " << with << " is found again by the next sync\n";
    return;
  }
  messages << Prefix << "sync failed with " << with << ": " << there << "; " << keptAside << "\n"
           << Prefix << "nothing here was saved; the next sync finds again what " << with
           << " already holds\n";
}

// Saves the directory once, merging into it what another program saved
// since it was read; "" when saved, else what went wrong.
std::string SaveSynced(DirectoryFile& file, const Directory& before, const Directory& after,
                       const std::vector<int>& origins) {
  Directory merged = after;
  for (int attempt = 1;; ++attempt) {
    SaveResult saved = file.Save(merged, WhenChanged::Refuse);
    if (saved.Ok()) return "";
    if (saved.Error != SaveError::Changed || attempt == MostSaves) return saved.Message();
    LoadResult now = file.Load();
    if (now.State != FileState::Read) return saved.Message();
    merged = MergedDirectory(before, after, origins, now.Directory);
    if (merged.Count() > DirectoryCapacity)
      return file.Path().string() +
             ": the sync's persons and those saved meanwhile are more "
             "than the directory holds";
  }
}

// The directory first, then the state.
SyncOutcome SaveBothSides(DirectoryFile& file, const Directory& loaded, const Directory& synced,
                          const SyncReport& report, const StateFile& stateFile,
                          const SyncState& state) {
  SyncOutcome outcome;
  if (synced.Persons() != loaded.Persons()) {
    outcome.Failure = SaveSynced(file, loaded, synced, report.Origins);
    if (!outcome.Failure.empty()) return outcome;
  }
  outcome.SavedHere = true;
  outcome.Failure = stateFile.Save(state);
  return outcome;
}

struct Storage {
  std::unique_ptr<HttpClient> Client;
  std::unique_ptr<CardStorage> Cards;
};

// The other side, ready to sync; nothing once `messages` says why not.
std::optional<Storage> OpenStorage(const interchange::CardCommandLine& line, const SyncState& state,
                                   int& status, std::ostream& messages) {
  Storage storage;
  if (line.Vdir) {
    storage.Cards = std::make_unique<VdirStorage>(*line.Vdir);
    return storage;
  }
  Password password = PasswordOf(line.PasswordCommand);
  if (!password.Problem.empty()) {
    messages << Prefix << password.Problem << "; nothing synced\n";
    status = ExitFailed;
    return std::nullopt;
  }
  storage.Client = std::make_unique<HttpClient>(HttpSettings{
      line.User.value_or(""), password.Text, password.Given, line.CaFile.value_or("")});
  const std::string& url = line.Operands.front();
  std::optional<std::string> book = AddressBookUrl(*storage.Client, url, state, status, messages);
  if (!book) return std::nullopt;
  storage.Cards = std::make_unique<CardDavStorage>(*storage.Client, *book);
  return storage;
}

// The command line with a user named in the URL taken out of it, as if
// given with --user; nothing, once `messages` says why, for a URL that
// holds a password: every user sees it in the process list, and it
// would go into the state and the messages.
std::optional<interchange::CardCommandLine> WithoutLoginInUrl(interchange::CardCommandLine line,
                                                              std::ostream& messages) {
  if (line.Vdir) return line;
  const UrlLogin login = LoginOfUrl(line.Operands.front());
  if (login.HasPassword) {
    messages << Prefix << login.Url
             << ": the URL holds a password, which every user of this machine may read "
                "in the list of processes; give it with --password-command or "
                "TELLORA_PASSWORD; nothing synced\n";
    return std::nullopt;
  }
  line.Operands.front() = login.Url;
  if (!login.User.empty() && !line.User) line.User = login.User;
  return line;
}

}  // namespace

int RunSyncCommand(const interchange::CardCommandLine& given, const std::filesystem::path& path,
                   std::ostream& out, std::ostream& messages) {
  const std::optional<interchange::CardCommandLine> withoutLogin =
      WithoutLoginInUrl(given, messages);
  if (!withoutLogin) return ExitUsage;
  const interchange::CardCommandLine& line = *withoutLogin;
  DirectoryFile file(path, LoadRules::TextMode);
  LoadResult loaded = file.Load();
  if (loaded.State == FileState::Unreadable) {
    messages << Prefix << path.string() << ": cannot be read (" << std::strerror(loaded.SystemError)
             << "); nothing synced\n";
    return ExitFailed;
  }
  StateFile stateFile;
  std::string problem = stateFile.Open(StateFolder(), StateName(path, OtherSide(line)));
  std::optional<SyncState> state = problem.empty() ? stateFile.Load(problem) : std::nullopt;
  if (!state) {
    messages << Prefix << problem << "; nothing synced\n";
    return ExitFailed;
  }
  int status = ExitDone;
  std::optional<Storage> storage = OpenStorage(line, *state, status, messages);
  if (!storage) return status;
  const SyncSettings settings{
      line.FileCharset, line.DryRun,
      [&](const std::string& cards) { return interchange::KeepAside(file, cards).Path.string(); },
      [&](const SyncState& sent) { return stateFile.Save(sent); }};
  Directory synced = loaded.Directory;
  SyncReport report = Synchronize(synced, *state, *storage->Cards, settings);
  SyncOutcome outcome{false, report.Failure.Message};
  if (report.Ok() && !line.DryRun)
    outcome = SaveBothSides(file, loaded.Directory, synced, report, stateFile, *state);
  TellActions(report, line.DryRun, outcome.SavedHere, out, messages);
  for (const std::string& notice : report.Notices) messages << Prefix << notice << "\n";
  if (!outcome.Failure.empty()) messages << Prefix << outcome.Failure << "\n";
  Summarize(report, line.DryRun, outcome, storage->Cards->Where(), messages);
  return outcome.Failure.empty() ? ExitDone : ExitFailed;
}

}  // namespace tellora::sync
