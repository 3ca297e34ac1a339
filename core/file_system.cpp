#include "file_system.h"

#include <fcntl.h>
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

int PosixFileSystem::CreateNew(const std::string& path, mode_t mode, int& fd) {
  fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  return fd < 0 ? errno : 0;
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

int PosixFileSystem::SetMode(int fd, mode_t mode) { return ErrorOf(::fchmod(fd, mode)); }

int PosixFileSystem::Sync(int fd) { return ErrorOf(::fsync(fd)); }

int PosixFileSystem::Close(int fd) { return ErrorOf(::close(fd)); }

int PosixFileSystem::Rename(const std::string& from, const std::string& to) {
  return ErrorOf(std::rename(from.c_str(), to.c_str()));
}

int PosixFileSystem::SyncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int error = ErrorOf(::fsync(fd));
  ::close(fd);
  return error;
}

int PosixFileSystem::Remove(const std::string& path) { return ErrorOf(::unlink(path.c_str())); }

}  // namespace tellora
