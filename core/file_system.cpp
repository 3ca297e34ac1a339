#include "core/file_system.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace tellora {

namespace {

int ErrorOf(int result) { return result == 0 ? 0 : errno; }

}  // namespace

PosixFileSystem& PosixFileSystem::Instance() {
  static PosixFileSystem instance;
  return instance;
}

int PosixFileSystem::CreateNew(int folder, const std::string& name, mode_t mode, int& fd) {
  fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) return errno;
  // The lock tells a save in progress from a leftover. Where the file
  // system has no locks, the process named in the file still tells it.
  ::flock(fd, LOCK_EX | LOCK_NB);
  return 0;
}

int PosixFileSystem::Write(int fd, const char* data, std::size_t size, std::size_t& written) {
  written = 0;
  ssize_t result;
  do {
    result = ::write(fd, data, size);
  } while (result < 0 && errno == EINTR);
  if (result < 0) return errno;
  written = static_cast<std::size_t>(result);
  return 0;
}

int PosixFileSystem::SetOwner(int fd, uid_t owner, gid_t group) {
  return ErrorOf(::fchown(fd, owner, group));
}

int PosixFileSystem::SetMode(int fd, mode_t mode) { return ErrorOf(::fchmod(fd, mode)); }

int PosixFileSystem::Sync(int fd) { return ErrorOf(::fsync(fd)); }

int PosixFileSystem::Close(int fd) { return ErrorOf(::close(fd)); }

int PosixFileSystem::Rename(int folder, const std::string& from, const std::string& to) {
  return ErrorOf(::renameat(folder, from.c_str(), folder, to.c_str()));
}

int PosixFileSystem::RenameNew(int folder, const std::string& from, const std::string& to) {
  if (::renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without the flag: a second name never replaces either.
  if (::linkat(folder, from.c_str(), folder, to.c_str(), 0) != 0) return errno;
  // The file has its new name; the old one is only a second name for it.
  ::unlinkat(folder, from.c_str(), 0);
  return 0;
}

int PosixFileSystem::SyncFolder(int folder) {
  // The folder is held for finding names only; a sync needs it open.
  int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int error = ErrorOf(::fsync(fd));
  ::close(fd);
  return error;
}

int PosixFileSystem::Remove(int folder, const std::string& name) {
  return ErrorOf(::unlinkat(folder, name.c_str(), 0));
}

}  // namespace tellora
