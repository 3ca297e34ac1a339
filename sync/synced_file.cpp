/*
 * Creates a file that must not exist yet, writes the whole text and flushes it, and removes the
 * file again if either step fails. The overload for a path calls the one for an open folder with
 * AT_FDCWD, so both follow the same steps.
 */
#include "sync/synced_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "core/file_location.h"

namespace tellora::sync {

namespace {

bool WriteAll(int fd, const std::string& text) {
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
    // A signal before any byte was written is no failure. A short write goes on from `done`: after
    // 10 of 25 bytes, 15 are left.
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

}  // namespace

int WriteNewSyncedFile(const std::filesystem::path& path, const std::string& text) {
  return WriteNewSyncedFile(AT_FDCWD, path.string(), text);
}

int WriteNewSyncedFile(int folder, const std::string& name, const std::string& text) {
  FileDescriptor file(
      ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  // Nothing is unlinked here: with O_EXCL the name may belong to a file that was there before.
  if (!file.IsOpen()) return errno;
  if (WriteAll(file.Get(), text) && ::fsync(file.Get()) == 0) return 0;
  // Kept before unlinkat() can change errno, and never 0, which the caller would take for success.
  const int error = errno == 0 ? EIO : errno;
  ::unlinkat(folder, name.c_str(), 0);
  return error;
}

}  // namespace tellora::sync
