#include "core/file_lock.h"

#include <sys/file.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "core/lock_holder.h"

namespace tellora {

namespace {

// How long a save waits for another program's save of the same file to
// end: a save holds it some milliseconds, a slow disk's sync some seconds.
// Whoever holds it longer keeps it, and the save fails as for a file in use.
constexpr int MostLockPolls = 500;
constexpr std::chrono::milliseconds LockPoll(10);

// Lock() takes the file's lock; false when another held it all the time
// allowed. A file system without locks counts as locked.
bool Lock(int fd) {
  for (int poll = 0; ::flock(fd, LOCK_EX | LOCK_NB) != 0; ++poll) {
    if (errno != EWOULDBLOCK) return true;
    if (poll == MostLockPolls) return false;
    std::this_thread::sleep_for(LockPoll);
  }
  return true;
}

bool SameFile(const struct stat& one, const struct stat& other) {
  return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// Whether what the file holds may have changed between the two looks.
bool SameContents(const struct stat& one, const struct stat& other) {
  return SameFile(one, other) && one.st_size == other.st_size &&
         one.st_mtim.tv_sec == other.st_mtim.tv_sec &&
         one.st_mtim.tv_nsec == other.st_mtim.tv_nsec &&
         one.st_ctim.tv_sec == other.st_ctim.tv_sec && one.st_ctim.tv_nsec == other.st_ctim.tv_nsec;
}

// Whether a file could not be opened for want of the system's means (too
// many files open, no memory, a disk error) rather than for what stands
// at its name now, which tells that the file changed.
bool SystemShortOf(int error) {
  return error == EMFILE || error == ENFILE || error == ENOMEM || error == EIO;
}

}  // namespace

FoundFile LookAtName(int folder, const std::string& name) {
  FoundFile found;
  if (::fstatat(folder, name.c_str(), &found.Status, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT) {
      found.Error = SaveError::Create;
      found.SystemError = errno;
    }
    return found;
  }
  found.Exists = true;
  if (!S_ISREG(found.Status.st_mode)) return found;
  FileDescriptor file = OpenToRead(folder, name);
  if (!file.IsOpen() && SystemShortOf(errno)) {
    found.Error = SaveError::Open;
    found.SystemError = errno;
    return found;
  }
  struct stat opened {};
  if (file.IsOpen() && ::fstat(file.Get(), &opened) == 0) {
    // What was opened counts, should the name have been swapped meanwhile.
    found.Status = opened;
    if (S_ISREG(opened.st_mode)) found.File = std::move(file);
  }
  return found;
}

SaveError LockFound(int folder, const std::string& name, const FoundFile& found,
                    std::string& holder) {
  if (!found.File.IsOpen()) return SaveError::None;
  if (!Lock(found.File.Get())) {
    holder = LockHolderOf(found.Status);
    return SaveError::InUse;
  }
  struct stat now {};
  struct stat atName {};
  if (::fstat(found.File.Get(), &now) != 0 || !SameContents(now, found.Status) ||
      ::fstatat(folder, name.c_str(), &atName, AT_SYMLINK_NOFOLLOW) != 0 ||
      !SameFile(atName, found.Status))
    return SaveError::Changed;
  return SaveError::None;
}

}  // namespace tellora
