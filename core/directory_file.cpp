#include "directory_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <thread>
#include <vector>

#include "directory_location.h"
#include "rescue_file.h"

namespace tellora {

namespace fs = std::filesystem;

namespace {

// Reads the file byte by byte from memory or, in blocks, from an open file.
class ByteReader {
 public:
  explicit ByteReader(std::string_view bytes)
      : next_(reinterpret_cast<const unsigned char*>(bytes.data())), end_(next_ + bytes.size()) {}
  explicit ByteReader(int fd) : fd_(fd), buffer_(64 * 1024) {}

  // Next() is the next byte, or -1 at the end of the file.
  int Next() {
    if (next_ == end_ && !Refill()) return -1;
    return *next_++;
  }
  bool AtEnd() { return next_ == end_ && !Refill(); }

  // ReadField() reads one field: the bytes up to the next 0, which is
  // consumed; of them the first 255 are kept and the rest dropped.
  void ReadField(std::string& text) {
    while (!AtEnd()) {
      const auto* zero = static_cast<const unsigned char*>(std::memchr(next_, 0, Available()));
      std::size_t length = (zero != nullptr ? zero : end_) - next_;
      std::size_t room = MaxFieldBytes - std::min(text.size(), MaxFieldBytes);
      text.append(reinterpret_cast<const char*>(next_), std::min(length, room));
      next_ = zero != nullptr ? zero + 1 : end_;
      if (zero != nullptr) return;
    }
  }
  int Error() const { return error_; }

 private:
  std::size_t Available() const { return static_cast<std::size_t>(end_ - next_); }
  bool Refill() {
    if (fd_ < 0 || error_ != 0) return false;
    ssize_t got;
    do {
      got = ::read(fd_, buffer_.data(), buffer_.size());
    } while (got < 0 && errno == EINTR);
    if (got < 0) error_ = errno;
    if (got <= 0) return false;
    next_ = buffer_.data();
    end_ = next_ + got;
    return true;
  }

  const unsigned char* next_ = nullptr;
  const unsigned char* end_ = nullptr;
  int fd_ = -1;
  int error_ = 0;
  std::vector<unsigned char> buffer_;
};

Directory ReadDirectory(ByteReader& in, LoadRules rules) {
  Directory directory;
  int high = in.Next();
  int low = high < 0 ? -1 : in.Next();
  // Read unsigned: a high byte of 128 or more is a large count, capped
  // below, not a negative one that would drop every person.
  int count = low < 0 ? 0 : std::min(256 * high + low, DirectoryCapacity);
  for (int i = 0; i < count; ++i) {
    if (rules == LoadRules::TextMode && in.AtEnd()) break;
    Person person;
    for (Field field : FileOrder) in.ReadField(person.FieldText(field));
    directory.Append(std::move(person));
  }
  if (rules == LoadRules::Windows && directory.IsEmpty()) directory.Append(DefaultPerson());
  return directory;
}

// Hands the file image of a directory to `put`, a piece at a time.
template <typename Put>
void PutImage(const Directory& directory, Put&& put) {
  const int count = directory.Count();
  const char countBytes[2] = {static_cast<char>(count / 256), static_cast<char>(count % 256)};
  put(std::string_view(countBytes, 2));
  for (const Person& person : directory.Persons()) {
    for (Field field : FileOrder) {
      put(std::string_view(person.FieldText(field)));
      put(std::string_view("", 1));
    }
  }
}

// Writes all of `bytes`, going on after a write that came back short.
int WriteAll(FileSystem& fileSystem, int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    std::size_t written = 0;
    if (int error = fileSystem.Write(fd, bytes.data() + done, bytes.size() - done, written))
      return error;
    if (written == 0) return EIO;
    done += written;
  }
  return 0;
}

// Writes the file image through a buffer of its own, so that a save holds
// no second copy of the whole directory.
class BufferedWriter {
 public:
  BufferedWriter(FileSystem& fileSystem, int fd) : file_system_(fileSystem), fd_(fd) {
    buffer_.reserve(Capacity);
  }

  void Put(std::string_view bytes) {
    if (error_ != 0) return;
    if (buffer_.size() + bytes.size() > Capacity) Flush();
    if (bytes.size() >= Capacity) {
      if (error_ == 0) error_ = WriteAll(file_system_, fd_, bytes);
      return;
    }
    buffer_.append(bytes);
  }
  // Finish() writes what is left; 0 or the first write's error.
  int Finish() {
    Flush();
    return error_;
  }

 private:
  static constexpr std::size_t Capacity = 64 * 1024;

  void Flush() {
    if (error_ == 0 && !buffer_.empty()) error_ = WriteAll(file_system_, fd_, buffer_);
    buffer_.clear();
  }

  FileSystem& file_system_;
  int fd_;
  int error_ = 0;
  std::string buffer_;
};

// A random number that no one else can guess.
std::uint64_t RandomNumber() {
  std::uint64_t number = 0;
  if (::getrandom(&number, sizeof number, GRND_NONBLOCK) == sizeof number) return number;
  // Early in the system's start the pool may not be ready; then the clock.
  static std::atomic<std::uint64_t> counter{0};
  return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) *
             0x9E3779B97F4A7C15u +
         counter++;
}

constexpr const char* SavingInfix = ".saving";

// Each new file gets a name no other save can guess or block: the file's
// name, ".saving.", the process and a random part.
std::string TemporaryName(const std::string& target) {
  char random[17];
  std::snprintf(random, sizeof random, "%016llx", static_cast<unsigned long long>(RandomNumber()));
  return target + SavingInfix + "." + std::to_string(::getpid()) + "-" + random;
}

// The part after "<name>.saving." that a save makes: its process, a "-"
// and a number of at most 16 hexadecimal digits (an earlier save's count
// is one in decimal). Gives the process, or 0 for any other name.
pid_t ProcessOfSavingName(std::string_view rest) {
  const std::size_t dash = rest.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash > 10) return 0;
  const std::string_view process = rest.substr(0, dash);
  const std::string_view number = rest.substr(dash + 1);
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  auto isHex = [&](char c) { return isDigit(c) || (c >= 'a' && c <= 'f'); };
  if (!std::all_of(process.begin(), process.end(), isDigit) || number.empty() ||
      number.size() > 16 || !std::all_of(number.begin(), number.end(), isHex))
    return 0;
  return static_cast<pid_t>(std::stol(std::string(process)));
}

// OpenToRead() opens a name of the folder for reading without waiting on
// it: not through a link, not as the controlling terminal, and at once
// should it be a FIFO that nobody writes.
FileDescriptor OpenToRead(int folder, const std::string& name) {
  return FileDescriptor(
      ::openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
}

// A save that is still running: its process is alive (and not this one,
// whose saves run one at a time), or something holds its file's lock.
bool SaveStillRunning(pid_t process, int folder, const std::string& name) {
  if (process > 0 && process != ::getpid() && (::kill(process, 0) == 0 || errno != ESRCH))
    return true;
  const FileDescriptor file = OpenToRead(folder, name);
  return !file.IsOpen() || ::flock(file.Get(), LOCK_EX | LOCK_NB) != 0;
}

// A leftover is a new file of a save that has ended without renaming it:
// a plain file of this user, under a name that a save of this file makes,
// "<name>.saving" (an earlier version's) or "<name>.saving.<process>-<n>".
bool IsLeftover(int folder, const std::string& name, const std::string& target) {
  const std::string prefix = target + SavingInfix;
  pid_t process = 0;
  if (name != prefix) {
    if (name.size() <= prefix.size() + 1 || name.compare(0, prefix.size() + 1, prefix + ".") != 0)
      return false;
    process = ProcessOfSavingName(std::string_view(name).substr(prefix.size() + 1));
    if (process == 0) return false;
  }
  struct stat status {};
  if (::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (!S_ISREG(status.st_mode) || status.st_uid != ::geteuid()) return false;
  return !SaveStillRunning(process, folder, name);
}

// Removes what killed or failed saves of `target` left in its folder, and
// nothing else.
void RemoveLeftovers(FileSystem& fileSystem, int folder, const std::string& target) {
  DIR* listing = nullptr;
  int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) listing = ::fdopendir(fd);
  if (listing == nullptr) {
    if (fd >= 0) ::close(fd);
    return;  // a folder that cannot be listed keeps its leftovers
  }
  std::vector<std::string> leftovers;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (IsLeftover(folder, name, target)) leftovers.push_back(name);
  }
  ::closedir(listing);
  for (const std::string& name : leftovers) fileSystem.Remove(folder, name);
}

// A new file of its own beside the target, written, synced and closed.
struct WrittenFile {
  SaveError Error = SaveError::None;
  int SystemError = 0;
  std::string Name;
  FileIdentity Identity;
};

// As many names as a save tries when the one it made is taken.
constexpr int MostTemporaryNames = 100;

int CreateTemporary(FileSystem& fileSystem, int folder, const std::string& target, mode_t mode,
                    std::string& name, int& fd) {
  int error = EEXIST;
  for (int attempt = 0; attempt < MostTemporaryNames && error == EEXIST; ++attempt) {
    name = TemporaryName(target);
    error = fileSystem.CreateNew(folder, name, mode, fd);
  }
  return error;
}

// Gives the new file the owner and group of the file it replaces, where
// the system allows it (root always may; an owner may keep his group).
// Where it does not, the file is the saver's: still whole, the mode kept.
void KeepOwner(FileSystem& fileSystem, int fd, const struct stat& forerunner) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) return;
  if (status.st_uid == forerunner.st_uid && status.st_gid == forerunner.st_gid) return;
  if (fileSystem.SetOwner(fd, forerunner.st_uid, forerunner.st_gid) != 0)
    fileSystem.SetOwner(fd, static_cast<uid_t>(-1), forerunner.st_gid);
}

// WriteNewFile() writes the directory to a new file beside `target`, with
// the mode, owner and group of the file it is to replace (its forerunner)
// or else with `mode`; a failed step leaves nothing behind.
WrittenFile WriteNewFile(FileSystem& fileSystem, int folder, const std::string& target,
                         const Directory& directory, mode_t mode, const struct stat* forerunner) {
  WrittenFile written;
  if (forerunner != nullptr) mode = forerunner->st_mode & 07777;
  int fd = -1;
  if (int error = CreateTemporary(fileSystem, folder, target, mode, written.Name, fd)) {
    written.Error = SaveError::Create;
    written.SystemError = error;
    return written;
  }
  auto abandon = [&](SaveError error, int systemError, bool open) {
    if (open) fileSystem.Close(fd);
    fileSystem.Remove(folder, written.Name);
    written.Error = error;
    written.SystemError = systemError;
    return written;
  };
  if (forerunner != nullptr) {
    KeepOwner(fileSystem, fd, *forerunner);
    // After the owner: a change of owner may clear mode bits.
    if (int error = fileSystem.SetMode(fd, mode)) return abandon(SaveError::Create, error, true);
  }
  BufferedWriter writer(fileSystem, fd);
  PutImage(directory, [&](std::string_view bytes) { writer.Put(bytes); });
  if (int error = writer.Finish()) return abandon(SaveError::Write, error, true);
  if (int error = fileSystem.Sync(fd)) return abandon(SaveError::Sync, error, true);
  struct stat status {};
  if (::fstat(fd, &status) == 0) written.Identity = IdentityOf(status);
  if (int error = fileSystem.Close(fd)) return abandon(SaveError::Close, error, false);
  return written;
}

// How long a save waits for another program's save of the same file to
// end: a save holds it some milliseconds, a slow disk's sync some seconds.
// Whoever holds it longer keeps it, and the save fails as for a file in use.
constexpr int MostLockPolls = 500;
constexpr std::chrono::milliseconds LockPoll(10);

// LockFile() opens the file a name leads to and takes the lock that every
// save of it holds until its new file is in place; false when another held
// it all the time allowed. A file the user may not read, or a file system
// without locks, leaves the file unlocked and the save goes on.
bool LockFile(int folder, const std::string& name, FileDescriptor& lock) {
  FileDescriptor file = OpenToRead(folder, name);
  if (!file.IsOpen()) return true;
  for (int poll = 0; ::flock(file.Get(), LOCK_EX | LOCK_NB) != 0; ++poll) {
    if (errno != EWOULDBLOCK) return true;
    if (poll == MostLockPolls) return false;
    std::this_thread::sleep_for(LockPoll);
  }
  lock = std::move(file);
  return true;
}

// What a save finds at the file's name, and the lock it holds on it.
struct HeldName {
  SaveError Error = SaveError::None;
  int SystemError = 0;
  bool Exists = false;
  struct stat Status {};
  FileDescriptor Lock;
};

// HoldName() looks at what the name leads to and, for a plain file, locks
// it and looks again: another program's save may have put its own file in
// place while this one waited, and that one this save has not read.
HeldName HoldName(int folder, const std::string& name) {
  HeldName held;
  auto look = [&] {
    held.Exists = ::fstatat(folder, name.c_str(), &held.Status, AT_SYMLINK_NOFOLLOW) == 0;
    if (!held.Exists && errno != ENOENT) {
      held.Error = SaveError::Create;
      held.SystemError = errno;
    }
    return held.Error == SaveError::None;
  };
  if (!look() || !held.Exists || !S_ISREG(held.Status.st_mode)) return held;
  if (!LockFile(folder, name, held.Lock)) {
    held.Error = SaveError::InUse;
    return held;
  }
  struct stat locked {};
  if (look() && held.Lock.IsOpen() &&
      !(held.Exists && ::fstat(held.Lock.Get(), &locked) == 0 &&
        locked.st_dev == held.Status.st_dev && locked.st_ino == held.Status.st_ino))
    held.Error = SaveError::Changed;
  return held;
}

// A digest of the persons whatever their order: the sum of one hash of
// each person's fields.
std::uint64_t PersonsDigest(const Directory& directory) {
  // The finishing step of splitmix64, so that fields shape every bit.
  auto mix = [](std::uint64_t x) {
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
    return x ^ (x >> 31);
  };
  std::uint64_t sum = 0;
  for (const Person& person : directory.Persons()) {
    std::uint64_t hash = 0;
    for (Field field : FileOrder)
      hash = mix(hash ^ std::hash<std::string_view>{}(person.FieldText(field)));
    sum += hash;
  }
  return sum;
}

// As many names as a rescue tries in one folder when the one it made is taken.
constexpr int MostRescueNames = 100;

// Writes the rescue file into one folder under the first of its names
// that is free: 0 and the file's path, or the errno of the failure.
int WriteRescueIn(FileSystem& fileSystem, const fs::path& folder, const fs::path& file,
                  std::time_t when, const Directory& directory, fs::path& rescue) {
  const FileDescriptor held = OpenFolder(folder);
  if (!held.IsOpen()) return errno;
  const WrittenFile written =
      WriteNewFile(fileSystem, held.Get(), RescueFileName(file, when, 1), directory, 0600, nullptr);
  if (written.Error != SaveError::None) return written.SystemError;
  int error = EEXIST;
  for (int attempt = 1; attempt <= MostRescueNames && error == EEXIST; ++attempt) {
    const std::string name = RescueFileName(file, when, attempt);
    error = fileSystem.RenameNew(held.Get(), written.Name, name);
    if (error == 0) {
      // The file is there under its name; a second copy elsewhere would
      // not stand a power cut any better.
      fileSystem.SyncFolder(held.Get());
      rescue = fs::absolute(folder).lexically_normal() / name;
    }
  }
  if (error != 0) fileSystem.Remove(held.Get(), written.Name);
  return error;
}

}  // namespace

Directory ParseDirectory(std::string_view bytes, LoadRules rules) {
  ByteReader in(bytes);
  return ReadDirectory(in, rules);
}

std::string DirectoryBytes(const Directory& directory) {
  std::string bytes;
  PutImage(directory, [&](std::string_view piece) { bytes += piece; });
  return bytes;
}

std::string SaveResult::Cause() const {
  std::string what;
  switch (Error) {
    case SaveError::None: return "saved";
    case SaveError::NotReadAtStart: what = "it could not be read at start-up, so it is kept"; break;
    case SaveError::LinkNotFollowed:
      what = "it is a link in a shared folder that another user may have put there";
      break;
    case SaveError::Changed: what = "it was changed by another program since it was read"; break;
    case SaveError::Elsewhere:
      what = "its name now leads somewhere else than when the program started";
      break;
    case SaveError::InUse: what = "it is in use by another program"; break;
    case SaveError::ReadOnly: what = "it is read only"; break;
    case SaveError::NotAFile: what = "it is not a plain file"; break;
    case SaveError::Create: what = "the new file could not be created"; break;
    case SaveError::Write: what = "writing the new file failed"; break;
    case SaveError::Sync: what = "the new file could not be flushed to disk"; break;
    case SaveError::Close: what = "closing the new file failed"; break;
    case SaveError::Rename: what = "the new file could not replace the old one"; break;
    case SaveError::FolderSync: what = "the folder could not be flushed to disk"; break;
  }
  if (SystemError != 0) what += std::string(" (") + std::strerror(SystemError) + ")";
  return what;
}

std::string SaveResult::Message() const {
  if (Ok()) return "saved " + Path;
  return "Could not write " + Path + ": " + Cause();
}

DirectoryFile::DirectoryFile(fs::path path, LoadRules rules, FileSystem& fileSystem)
    : path_(std::move(path)), rules_(rules), file_system_(fileSystem) {}

LoadResult DirectoryFile::Load() {
  // Until the walk finds the folder, the load has looked nowhere: a place
  // that no walk finds, so that no save writes in a folder made since.
  loaded_at_ = FilePlace{};
  auto notRead = [&](FileState state, int error) {
    state_ = state;
    load_error_ = error;
    LoadResult result{ParseDirectory({}, rules_), state, error, {}};  // as a file of no bytes
    read_persons_ = PersonsDigest(result.Directory);
    return result;
  };
  const FileLocation location = Locate(path_);
  if (!location.Found())
    return notRead(location.Error == ENOENT ? FileState::Missing : FileState::Unreadable,
                   location.Error);
  const int folder = location.Folder.Get();
  loaded_at_ = location.Place;
  struct stat status {};
  if (::fstatat(folder, location.Name().c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
    return notRead(errno == ENOENT ? FileState::Missing : FileState::Unreadable, errno);
  // Only a plain file is opened: a FIFO, a device or a socket could keep
  // the program waiting before anything is shown.
  if (!S_ISREG(status.st_mode))
    return notRead(FileState::Unreadable, S_ISDIR(status.st_mode) ? EISDIR : EINVAL);
  // Opened for reading only, so that a read-only file still shows its
  // persons; without waiting, should it have been swapped for a FIFO.
  const FileDescriptor fd = OpenToRead(folder, location.Name());
  if (!fd.IsOpen()) return notRead(FileState::Unreadable, errno);
  if (::fstat(fd.Get(), &status) != 0 || !S_ISREG(status.st_mode))
    return notRead(FileState::Unreadable, EINVAL);
  ByteReader in(fd.Get());
  LoadResult result{ReadDirectory(in, rules_), FileState::Read, in.Error(), IdentityOf(status)};
  if (result.SystemError != 0) result.State = FileState::Unreadable;
  state_ = result.State;
  load_error_ = result.SystemError;
  read_ = result.Identity;
  read_persons_ = PersonsDigest(result.Directory);
  return result;
}

bool DirectoryFile::MayReplace(bool exists, const struct stat& status) const {
  if (state_ == FileState::Read) return exists && IdentityOf(status) == read_;
  // Missing at start: created only where it is still missing.
  return !exists;
}

SaveResult DirectoryFile::Save(const Directory& directory, WhenChanged whenChanged) {
  SaveResult result;
  result.Path = path_.string();
  auto fail = [&](SaveError error, int systemError) {
    result.Error = error;
    result.SystemError = systemError;
    return result;
  };
  const FileLocation location = Locate(path_);
  if (location.LinkRefused) return fail(SaveError::LinkNotFollowed, 0);
  if (state_ == FileState::Unreadable) return fail(SaveError::NotReadAtStart, load_error_);
  if (!location.Found()) return fail(SaveError::Create, location.Error);
  // Told to replace or not, a save writes only where the load looked: a
  // link put there since may lead anywhere.
  if (loaded_at_ && *loaded_at_ != location.Place) return fail(SaveError::Elsewhere, 0);
  const int folder = location.Folder.Get();
  const std::string& name = location.Name();
  const HeldName held = HoldName(folder, name);
  if (held.Error != SaveError::None) return fail(held.Error, held.SystemError);
  const bool exists = held.Exists;
  const struct stat& status = held.Status;
  if (exists && !S_ISREG(status.st_mode)) return fail(SaveError::NotAFile, 0);
  if (whenChanged == WhenChanged::Refuse && !MayReplace(exists, status))
    return fail(SaveError::Changed, 0);
  // The owner's write bit off is read-only for root too.
  if (exists &&
      ((status.st_mode & S_IWUSR) == 0 || ::faccessat(folder, name.c_str(), W_OK, AT_EACCESS) != 0))
    return fail(SaveError::ReadOnly, EACCES);

  // A name of this save's own beside the file, so that a save running at
  // the same moment (another program ending in this folder) can never
  // rename this one's half-written file into place, nor this one its.
  RemoveLeftovers(file_system_, folder, name);
  const WrittenFile written =
      WriteNewFile(file_system_, folder, name, directory, 0666, exists ? &status : nullptr);
  if (written.Error != SaveError::None) return fail(written.Error, written.SystemError);
  // Where there was no file, one that another program made meanwhile is
  // not replaced.
  if (int error = exists ? file_system_.Rename(folder, written.Name, name)
                         : file_system_.RenameNew(folder, written.Name, name)) {
    file_system_.Remove(folder, written.Name);
    if (!exists && error == EEXIST) return fail(SaveError::Changed, 0);
    return fail(SaveError::Rename, error);
  }
  // The file is now this save's own: the next save may replace it.
  state_ = FileState::Read;
  read_ = written.Identity;
  loaded_at_ = location.Place;
  if (int error = file_system_.SyncFolder(folder)) return fail(SaveError::FolderSync, error);
  read_persons_ = PersonsDigest(directory);
  return result;
}

RescueResult DirectoryFile::Rescue(const Directory& directory) {
  RescueResult result;
  if (read_persons_ == PersonsDigest(directory)) {
    result.Needed = false;
    return result;
  }
  const std::time_t now = std::time(nullptr);
  for (const fs::path& folder : RescueFolders(path_)) {
    if (folder == UserDataFolder()) MakeUserDataFolder();
    result.SystemError = WriteRescueIn(file_system_, folder, path_, now, directory, result.Path);
    if (result.SystemError == 0) return result;
  }
  return result;
}

}  // namespace tellora
