#include "file_lock.h"

#include <sys/file.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace tellora {

namespace {

// How long a save waits for another program's save of the same file to
// end: a save holds it some milliseconds, a slow disk's sync some seconds.
// Whoever holds it longer keeps it, and the save fails as for a file in use.
constexpr int MostLockPolls = 500;
constexpr std::chrono::milliseconds LockPoll(10);

// LockFile() opens the file a name leads to and takes its lock; false when
// another held it all the time allowed.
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

}  // namespace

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

}  // namespace tellora
