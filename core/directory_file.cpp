#include "directory_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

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
  Directory directory(rules == LoadRules::Windows ? IndexBase::FromZero : IndexBase::FromOne);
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

// A link named TLRCARD.DAT keeps pointing where it did: the save replaces
// the file it leads to.
fs::path FollowLinks(fs::path path) {
  for (int depth = 0; depth < 40; ++depth) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(path, error))) break;
    fs::path target = fs::read_symlink(path, error);
    if (error) break;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return path;
}

std::string FolderOf(const fs::path& file) {
  fs::path folder = file.parent_path();
  return folder.empty() ? std::string(".") : folder.string();
}

// Each save writes its new file under a name no other save uses: the
// file's name, ".saving.", the process and the save's number in it.
std::string TemporaryName(const fs::path& target) {
  static std::atomic<unsigned> saves{0};
  return target.string() + ".saving." + std::to_string(::getpid()) + "-" + std::to_string(saves++);
}

// A leftover is what a killed or failed save left beside the file:
// "<name>.saving", or "<name>.saving.<process>-<n>" of this process (its
// saves run one at a time) or of one that has ended. The new file of a
// save still running in another program is left alone.
bool IsLeftover(const std::string& name, const std::string& prefix) {
  if (name == prefix) return true;
  if (name.rfind(prefix + ".", 0) != 0) return false;
  const pid_t process = static_cast<pid_t>(std::atol(name.c_str() + prefix.size() + 1));
  return process <= 0 || process == ::getpid() || (::kill(process, 0) != 0 && errno == ESRCH);
}

void RemoveLeftovers(FileSystem& fileSystem, const fs::path& target) {
  const std::string prefix = target.filename().string() + ".saving";
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(FolderOf(target), error))
    if (IsLeftover(entry.path().filename().string(), prefix))
      fileSystem.Remove(entry.path().string());
}

// Writes all of `bytes`, going on after a write that came back short.
int WriteAll(FileSystem& fileSystem, int fd, const std::string& bytes) {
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

}  // namespace

Directory ParseDirectory(std::string_view bytes, LoadRules rules) {
  ByteReader in(bytes);
  return ReadDirectory(in, rules);
}

std::string DirectoryBytes(const Directory& directory) {
  std::string bytes;
  int count = directory.Count();
  bytes.push_back(static_cast<char>(count / 256));
  bytes.push_back(static_cast<char>(count % 256));
  for (const Person& person : directory.Persons()) {
    for (Field field : FileOrder) {
      bytes += person.FieldText(field);
      bytes.push_back('\0');
    }
  }
  return bytes;
}

std::string SaveResult::Message() const {
  std::string what;
  switch (Error) {
    case SaveError::None: return "saved " + Path;
    case SaveError::NotReadAtStart: what = "it could not be read at start-up, so it is kept"; break;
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
  return "Could not write " + Path + ": " + what;
}

DirectoryFile::DirectoryFile(fs::path path, LoadRules rules, FileSystem& fileSystem)
    : path_(std::move(path)), rules_(rules), file_system_(fileSystem) {}

Directory DirectoryFile::Load() {
  // Opened for reading only, so that a read-only file still shows its persons.
  int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    load_error_ = errno;
    state_ = load_error_ == ENOENT ? FileState::Missing : FileState::Unreadable;
    return ParseDirectory({}, rules_);  // as a file of no bytes
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    load_error_ = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    state_ = FileState::Unreadable;
    return ParseDirectory({}, rules_);  // as a file of no bytes
  }
  ByteReader in(fd);
  Directory directory = ReadDirectory(in, rules_);
  load_error_ = in.Error();
  state_ = load_error_ == 0 ? FileState::Read : FileState::Unreadable;
  ::close(fd);
  return directory;
}

SaveResult DirectoryFile::Save(const Directory& directory) {
  SaveResult result;
  result.Path = path_.string();
  auto fail = [&](SaveError error, int systemError) {
    result.Error = error;
    result.SystemError = systemError;
    return result;
  };
  if (state_ == FileState::Unreadable) return fail(SaveError::NotReadAtStart, load_error_);

  const fs::path target = FollowLinks(path_);
  mode_t mode = 0666;  // less the umask, for a new file
  bool keepMode = false;
  struct stat status {};
  if (::stat(target.c_str(), &status) == 0) {
    if (!S_ISREG(status.st_mode)) return fail(SaveError::NotAFile, 0);
    // The owner's write bit off is read-only for root too.
    if ((status.st_mode & S_IWUSR) == 0 || ::access(target.c_str(), W_OK) != 0)
      return fail(SaveError::ReadOnly, EACCES);
    mode = status.st_mode & 07777;
    keepMode = true;
  }

  // A name of this save's own beside the file, so that a save running at
  // the same moment (another program ending in this folder) can never
  // rename this one's half-written file into place, nor this one its.
  RemoveLeftovers(file_system_, target);
  const std::string temporary = TemporaryName(target);
  int fd = -1;
  if (int error = file_system_.CreateNew(temporary, mode, fd))
    return fail(SaveError::Create, error);
  auto abandon = [&](SaveError error, int systemError, bool open) {
    if (open) file_system_.Close(fd);
    file_system_.Remove(temporary);
    return fail(error, systemError);
  };
  if (keepMode)
    if (int error = file_system_.SetMode(fd, mode)) return abandon(SaveError::Create, error, true);
  if (int error = WriteAll(file_system_, fd, DirectoryBytes(directory)))
    return abandon(SaveError::Write, error, true);
  if (int error = file_system_.Sync(fd)) return abandon(SaveError::Sync, error, true);
  if (int error = file_system_.Close(fd)) return abandon(SaveError::Close, error, false);
  if (int error = file_system_.Rename(temporary, target.string()))
    return abandon(SaveError::Rename, error, false);
  if (int error = file_system_.SyncFolder(FolderOf(target)))
    return fail(SaveError::FolderSync, error);
  state_ = FileState::Read;
  return result;
}

}  // namespace tellora
