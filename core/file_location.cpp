/*
 * Walks a path one name at a time through open folder descriptors, so that each link is judged by
 * the folder it lies in before it is followed. Locate() does the walk and yields an open folder
 * with the last name in it; OpenFolder() and MakeFolders() then act relative to that descriptor,
 * so renaming a folder higher up cannot redirect them. Functions that return a FileDescriptor
 * leave the reason for a failure in errno, the others return it.
 */
#include "core/file_location.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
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
  // "/a//./b/" gives a and b. A ".." is kept, for the system to resolve from the folder the walk
  // has really reached.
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

// A folder whose status cannot be read counts as one whose links may not be followed.
bool MayFollow(int folder) {
  struct stat status {};
  return ::fstat(folder, &status) == 0 && !OthersMayChange(status, ::geteuid());
}

// ReadLink() is a link's target, or "" (with errno set) when it cannot be read.
std::string ReadLink(int folder, const std::string& name) {
  char target[PATH_MAX];
  ssize_t length = ::readlinkat(folder, name.c_str(), target, sizeof target);
  if (length < 0) return "";
  // readlinkat() cuts a long target without an error, so a full buffer may hold only part of it
  // and is refused. errno is set by hand because the call itself succeeded.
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
  // Taken while `folder` still owns the descriptor, before the move below empties it.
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
  // Without this test, moving an object to itself would close the descriptor and then keep its
  // number.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

FileIdentity IdentityOf(const struct stat& status) {
  // The seconds are widened before the multiplication, so that nanoseconds fit: 2 s and 5 ns give
  // 2000000005.
  return {status.st_dev, status.st_ino, status.st_size,
          static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

// The sticky bit makes no difference: /tmp with mode 1777 counts as changeable, a root-owned
// folder with mode 0755 does not.
bool OthersMayChange(const struct stat& folder, uid_t user) {
  return (folder.st_uid != user && folder.st_uid != 0) ||
         (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

// The last name need not exist, but every folder before it must. A link in last place is followed
// too, so the name returned is that of its target.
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
      // Only the last name may be missing, as for a file about to be created.
      if (errno == ENOENT && names.empty()) return Found(std::move(folder), std::move(name));
      return Failed(errno);
    }
    if (S_ISLNK(entry.st_mode)) {
      if (!MayFollow(folder.Get())) return Failed(EACCES, true);
      // Counted over the whole walk, so links that lead to each other end here at the 41st.
      if (++links > MostLinks) return Failed(ELOOP);
      const std::string target = ReadLink(folder.Get(), name);
      if (target.empty()) return Failed(errno);
      // A relative target goes on from the folder that holds the link, which is still open.
      if (target.front() == '/') folder = OpenStart(target);
      if (!folder.IsOpen()) return Failed(errno);
      std::deque<std::string> targetNames = NamesOf(target);
      // The target's names go ahead of those left: with "l/f" and l pointing to "../b", the walk
      // continues with "..", "b", "f".
      names.insert(names.begin(), targetNames.begin(), targetNames.end());
      if (names.empty()) return Found(std::move(folder), ".");
      continue;
    }
    if (names.empty()) return Found(std::move(folder), std::move(name));
    if (!S_ISDIR(entry.st_mode)) return Failed(ENOTDIR);
    // The entry may have been replaced since fstatat(); O_NOFOLLOW makes the open fail if it is
    // now a link.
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

int MakeFolders(const std::filesystem::path& folder) {
  std::filesystem::path made;
  // Each longer prefix is located afresh, from the top down, so a parent exists before its child
  // is made.
  for (const std::filesystem::path& name : folder) {
    made /= name;
    const FileLocation location = Locate(made);
    if (!location.Found()) return location.Error;
    const int parent = location.Folder.Get();
    const char* last = location.Name().c_str();
    if (::mkdirat(parent, last, 0700) != 0) {
      // Folders already there keep their mode, and "/" ends up here as well, located as ".".
      if (errno == EEXIST) continue;
      return errno;
    }
    // The umask may have taken bits away. Opened without following, and
    // only the user's own: the name may have been swapped meanwhile.
    const FileDescriptor created(
        ::openat(parent, last, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat status {};
    if (!created.IsOpen() || ::fstat(created.Get(), &status) != 0) return errno;
    if (status.st_uid != ::geteuid()) return EEXIST;
    // fchmod() does not work on an O_PATH descriptor, which is why this one was opened with
    // O_RDONLY.
    if (::fchmod(created.Get(), 0700) != 0) return errno;
  }
  return 0;
}

// O_NONBLOCK keeps the open from waiting on a FIFO that has no writer, and O_NOFOLLOW makes it
// fail when the name is a link.
FileDescriptor OpenToRead(int folder, const std::string& name) {
  return FileDescriptor(
      ::openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
}

}  // namespace tellora
