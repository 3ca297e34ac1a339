#include "file_location.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <utility>

namespace tellora {

namespace {

// As many links as the system follows on one path.
constexpr int MostLinks = 40;

// The names of a path, without the empty ones and ".".
std::deque<std::string> NamesOf(const std::string& path) {
  std::deque<std::string> names;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string name = path.substr(start, end - start);
    if (!name.empty() && name != ".") names.push_back(std::move(name));
    start = end + 1;
  }
  return names;
}

FileDescriptor OpenStart(const std::string& path) {
  const char* start = !path.empty() && path.front() == '/' ? "/" : ".";
  return FileDescriptor(::open(start, O_PATH | O_DIRECTORY | O_CLOEXEC));
}

// The rule of the system's fs.protected_symlinks: in a sticky folder that
// others may write, anyone could have planted the link.
bool MayFollow(int folder, const struct stat& link) {
  struct stat status {};
  if (::fstat(folder, &status) != 0) return false;
  const mode_t shared = S_ISVTX | S_IWOTH;
  return (status.st_mode & shared) != shared || link.st_uid == ::geteuid() ||
         link.st_uid == status.st_uid;
}

// ReadLink() is a link's target, or "" (with errno set) when it cannot be read.
std::string ReadLink(int folder, const std::string& name) {
  char target[PATH_MAX];
  ssize_t length = ::readlinkat(folder, name.c_str(), target, sizeof target);
  if (length < 0) return "";
  if (static_cast<std::size_t>(length) == sizeof target || length == 0) {
    errno = length == 0 ? ENOENT : ENAMETOOLONG;
    return "";
  }
  return std::string(target, static_cast<std::size_t>(length));
}

FileLocation Failed(int error, bool linkRefused = false) {
  FileLocation location;
  location.Error = error;
  location.LinkRefused = linkRefused;
  return location;
}

FileLocation Found(FileDescriptor folder, std::string name) {
  struct stat status {};
  if (::fstat(folder.Get(), &status) != 0) return Failed(errno);
  FileLocation location;
  location.Folder = std::move(folder);
  location.Place = {status.st_dev, status.st_ino, std::move(name)};
  return location;
}

}  // namespace

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) ::close(fd_);
}

FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)) {}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

FileIdentity IdentityOf(const struct stat& status) {
  return {status.st_dev, status.st_ino, status.st_size,
          static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

FileLocation Locate(const std::filesystem::path& path) {
  FileDescriptor folder = OpenStart(path.native());
  if (!folder.IsOpen()) return Failed(errno);
  std::deque<std::string> names = NamesOf(path.native());
  if (names.empty()) return Found(std::move(folder), ".");
  // Each pass takes one name; the walk ends at the last one.
  for (int links = 0;;) {
    std::string name = std::move(names.front());
    names.pop_front();
    struct stat entry {};
    if (::fstatat(folder.Get(), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT && names.empty()) return Found(std::move(folder), std::move(name));
      return Failed(errno);
    }
    if (S_ISLNK(entry.st_mode)) {
      if (!MayFollow(folder.Get(), entry)) return Failed(EACCES, true);
      if (++links > MostLinks) return Failed(ELOOP);
      const std::string target = ReadLink(folder.Get(), name);
      if (target.empty()) return Failed(errno);
      if (target.front() == '/') folder = OpenStart(target);
      if (!folder.IsOpen()) return Failed(errno);
      std::deque<std::string> targetNames = NamesOf(target);
      names.insert(names.begin(), targetNames.begin(), targetNames.end());
      if (names.empty()) return Found(std::move(folder), ".");
      continue;
    }
    if (names.empty()) return Found(std::move(folder), std::move(name));
    if (!S_ISDIR(entry.st_mode)) return Failed(ENOTDIR);
    FileDescriptor next(
        ::openat(folder.Get(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!next.IsOpen()) return Failed(errno);
    folder = std::move(next);
  }
}

FileDescriptor OpenFolder(const std::filesystem::path& folder) {
  const FileLocation location = Locate(folder);
  if (!location.Found()) {
    errno = location.Error;
    return FileDescriptor();
  }
  return FileDescriptor(::openat(location.Folder.Get(), location.Name().c_str(),
                                 O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

FileDescriptor OpenToRead(int folder, const std::string& name) {
  return FileDescriptor(
      ::openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
}

}  // namespace tellora
