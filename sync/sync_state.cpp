/*
 * Turns a SyncState into lines of text and back, and keeps that text in a file that one StateFile
 * at a time may hold. Open() must succeed before Load() or Save(): it checks the folder, sets the
 * path both of them use and takes the lock. Load() reads the file whole and hands it to
 * StateOfText(), while Save() writes StateText() to a new file that then takes the old one's
 * place. Values are written through Word() and read through BytesOfWord(), so none of them can
 * break a line apart, and a text that fails at any point gives no state rather than part of one.
 */
#include "sync/sync_state.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>

#include "sync/synced_file.h"

namespace tellora::sync {

namespace {

constexpr const char* FirstLine = "tellora-sync-state 1";

// A byte string as one word: every blank, control byte, byte over 126
// and "%" as %XX.
std::string Word(std::string_view bytes) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  // An empty value still needs a word, as the reader splits lines at blanks and would otherwise
  // take the next value for it. A lone "%" cannot be mistaken for data, because a real "%" becomes
  // "%25".
  std::string word = bytes.empty() ? "%" : "";
  for (unsigned char c : bytes) {
    if (c > ' ' && c < 127 && c != '%') {
      word.push_back(static_cast<char>(c));
    } else {
      word.push_back('%');
      // The high four bits come first: byte 0xE9 gives 14 and 9, so "%E9". The loop's unsigned
      // char keeps bytes over 127 from becoming negative indexes.
      word.push_back(Hex[c >> 4]);
      word.push_back(Hex[c & 15]);
    }
  }
  return word;
}

std::optional<std::string> BytesOfWord(std::string_view word) {
  if (word == "%") return std::string();
  std::string bytes;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (word[i] != '%') {
      bytes.push_back(word[i]);
      continue;
    }
    // Both digits must be there: in "a%4" the "%" is at 1, and 1 + 2 reaches the size 3, so the
    // word is refused.
    if (i + 2 >= word.size()) return std::nullopt;
    char* end = nullptr;
    const std::string hex(word.substr(i + 1, 2));
    const long value = std::strtol(hex.c_str(), &end, 16);
    if (end != hex.c_str() + 2) return std::nullopt;
    bytes.push_back(static_cast<char>(value));
    i += 2;
  }
  return bytes;
}

std::string PersonWords(const Person& person) {
  std::string words;
  // Each word brings its own blank in front, so the result can follow another word directly.
  // ReadPerson() must walk the same FileOrder, as the words carry no field names.
  for (Field field : FileOrder) words += " " + Word(person.FieldText(field));
  return words;
}

bool ReadPerson(std::istringstream& line, Person& person) {
  for (Field field : FileOrder) {
    std::string word;
    if (!(line >> word)) return false;
    std::optional<std::string> bytes = BytesOfWord(word);
    if (!bytes) return false;
    person.FieldText(field) = std::move(*bytes);
  }
  return true;
}

std::optional<LinkedCard> CardOfLine(std::istringstream& line) {
  LinkedCard card;
  for (std::string* text : {&card.Href, &card.ETag, &card.Uid}) {
    std::string word;
    if (!(line >> word)) return std::nullopt;
    std::optional<std::string> bytes = BytesOfWord(word);
    if (!bytes) return std::nullopt;
    *text = std::move(*bytes);
  }
  if (!ReadPerson(line, card.Local)) return std::nullopt;
  // StateText() leaves the server's person out when it equals the local one, so the copy stands
  // unless more words follow. Once there are any, a whole second person must be readable or the
  // card is refused.
  card.Server = card.Local;
  std::string rest;
  if (line >> std::ws && !line.eof() && !ReadPerson(line, card.Server)) return std::nullopt;
  return card;
}

// 64-bit FNV-1a: a short, stable name for a long key.
std::uint64_t Fnv1a(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

// Reads errno when called, so nothing that may change errno can come between the failed call and
// this one.
std::string Failure(const std::filesystem::path& path, const char* what) {
  return path.string() + ": cannot be " + what + " (" + std::strerror(errno) + ")";
}

// Makes the state's folder the user's alone, or tells why it cannot be:
// the state holds every linked person, so a folder (or a link to one) that
// another user put there, or may enter, must not take it.
std::string MadePrivate(const std::filesystem::path& folder) {
  struct stat link {};
  struct stat status {};
  // lstat() tells who owns the name itself and stat() who owns what it leads to. They differ only
  // for a link, and both owners must be this user.
  if (::lstat(folder.c_str(), &link) != 0 || ::stat(folder.c_str(), &status) != 0)
    return Failure(folder, "read");
  const uid_t user = ::geteuid();
  if (link.st_uid != user || status.st_uid != user || !S_ISDIR(status.st_mode))
    return folder.string() +
           ": not a folder of this user's, and the sync's state would hold the "
           "directory's persons";
  // Only the bits of group and others count: 0755 leaves 055 and is narrowed to 0700, while 0700
  // leaves 0 and is not touched.
  if ((status.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
    return Failure(folder, "made private");
  return "";
}

}  // namespace

std::filesystem::path StateFolder() {
  // A relative path is passed over as if unset, since it would move the state with the working
  // directory.
  if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && state[0] == '/')
    return std::filesystem::path(state) / "tellora";
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != 0)
    return std::filesystem::path(home) / ".local" / "state" / "tellora";
  return {};
}

std::string StateName(const std::filesystem::path& directoryFile, const std::string& otherSide) {
  std::error_code error;
  // Different spellings of one path, through links or "..", must give one name, or the same pair
  // would get two states and two locks. The file need not exist yet for this.
  const std::filesystem::path file = std::filesystem::weakly_canonical(directoryFile, error);
  // Sixteen hex digits, padded with zeros, and the closing null.
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx",
                static_cast<unsigned long long>(Fnv1a(file.string() + '\n' + otherSide)));
  return std::string("sync-") + hex + ".state";
}

std::string StateText(const SyncState& state) {
  std::string text = std::string(FirstLine) + "\nstorage " + Word(state.Storage) + "\ntoken " +
                     Word(state.Token) + "\n";
  for (const LinkedCard& card : state.Cards) {
    text += (card.Sent ? "sent " : "card ") + Word(card.Href) + " " + Word(card.ETag) + " " +
            Word(card.Uid) + PersonWords(card.Local);
    if (card.Server != card.Local) text += PersonWords(card.Server);
    text += "\n";
  }
  return text + "end\n";
}

std::optional<SyncState> StateOfText(const std::string& text) {
  std::istringstream lines(text);
  std::string first;
  if (!std::getline(lines, first) || first != FirstLine) return std::nullopt;
  SyncState state;
  // Each line is chosen by its key and not by its place. An unknown key, or a blank line, refuses
  // the whole text, and what follows "end" is not read.
  for (std::string text_line; std::getline(lines, text_line);) {
    std::istringstream line(text_line);
    std::string key;
    line >> key;
    if (key == "end") return state;
    std::string word;
    if (key == "card" || key == "sent") {
      std::optional<LinkedCard> card = CardOfLine(line);
      if (!card) return std::nullopt;
      card->Sent = key == "sent";
      state.Cards.push_back(std::move(*card));
    } else if ((key == "storage" || key == "token") && line >> word) {
      std::optional<std::string> bytes = BytesOfWord(word);
      if (!bytes) return std::nullopt;
      (key == "storage" ? state.Storage : state.Token) = std::move(*bytes);
    } else {
      return std::nullopt;
    }
  }
  return std::nullopt;  // no "end": a file cut short
}

std::string StateFile::Open(const std::filesystem::path& folder, const std::string& name) {
  if (folder.empty()) return "no folder for the sync's state: set XDG_STATE_HOME or HOME";
  // Each folder made is the user's alone, whatever the umask; one that
  // stands in the way says below what it is.
  if (const int error = MakeFolders(folder);
      error != 0 && !std::filesystem::exists(std::filesystem::symlink_status(folder)))
    return folder.string() + ": cannot be made (" + std::strerror(error) + ")";
  if (std::string problem = MadePrivate(folder); !problem.empty()) return problem;
  path_ = folder / name;
  // The lock has a file of its own because Save() renames a new file over the state: a lock on the
  // state file would stay with the replaced one, and another sync could lock the new one.
  const std::filesystem::path lockPath = folder / (name + ".lock");
  lock_ = FileDescriptor(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!lock_.IsOpen()) return Failure(lockPath, "opened");
  // LOCK_NB makes a second sync fail at once instead of waiting. The lock lasts as long as the
  // descriptor in lock_ stays open.
  if (::flock(lock_.Get(), LOCK_EX | LOCK_NB) != 0)
    return errno == EWOULDBLOCK ? "another sync of this directory file with this address book "
                                  "is running"
                                : Failure(lockPath, "locked");
  return "";
}

std::optional<SyncState> StateFile::Load(std::string& problem) const {
  FileDescriptor file(::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  // Only a missing file means a first sync. Any other failure must be told, as an empty state in
  // its place would forget every link.
  if (!file.IsOpen() && errno == ENOENT) return SyncState{};
  if (!file.IsOpen()) {
    problem = Failure(path_, "read");
    return std::nullopt;
  }
  std::string text;
  char buffer[64 * 1024];
  for (ssize_t got; (got = ::read(file.Get(), buffer, sizeof buffer)) != 0;) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      problem = Failure(path_, "read");
      return std::nullopt;
    }
    text.append(buffer, static_cast<std::size_t>(got));
  }
  std::optional<SyncState> state = StateOfText(text);
  if (!state) problem = path_.string() + ": not a sync state Tellora wrote";
  return state;
}

std::string StateFile::Save(const SyncState& state) const {
  std::random_device random;
  // The new file lies in the same folder because rename() replaces a file in one step only within
  // a file system. Process number and random number keep it apart from a file that a killed sync
  // left.
  const std::filesystem::path aside =
      path_.string() + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(random());
  // The contents are on disk before the rename, so a crash leaves the old state or the whole new
  // one under the state's name.
  if (const int error = WriteNewSyncedFile(aside, StateText(state)); error != 0) {
    // Failure() takes its reason from errno, but the error came back as a value.
    errno = error;
    return Failure(aside, "written");
  }
  if (::rename(aside.c_str(), path_.c_str()) != 0) {
    // The message is made before unlink(), which may change errno.
    std::string failure = Failure(path_, "replaced");
    ::unlink(aside.c_str());
    return failure;
  }
  // The rename is an entry of the folder, so the folder is flushed as well. The new state is
  // already in place by then, and a failure here is not reported.
  FileDescriptor folder(::open(path_.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.IsOpen()) ::fsync(folder.Get());
  return "";
}

}  // namespace tellora::sync
