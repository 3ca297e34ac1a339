/*
 * Gives tests real system conditions: a tiny disk, another user's rights, a lock held by a second
 * process. Constructors set these up and destructors undo them. A mount, change of user or lock
 * that fails is only recorded, so a test must ask before relying on it.
 */
#include "tests/reliability/reliability_support.h"

#include <grp.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace tellora::reliability {

namespace fs = std::filesystem;

fs::path TemporaryFileOf(const fs::path& file) { return file.string() + ".saving"; }

Directory SmallDirectory(int count, const std::string& tag) {
  Directory directory;
  for (int i = 0; i < count; ++i) {
    std::string n = std::to_string(i);
    directory.Append(Person{tag + "Surname" + n, tag + "First" + n, "1 " + tag + " Road\r\nTown",
                            "0123 " + n, tag + n + "@example.org", "note " + n});
  }
  return directory;
}

SmallDisk::SmallDisk(fs::path at) : path_(std::move(at)) {
  if (::geteuid() != 0) {
    why_not_ = "needs root to mount a 1 MiB tmpfs";
    return;
  }
  fs::create_directory(path_);
  if (::mount("tellora-full", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m") != 0)
    why_not_ = std::string("could not mount a tmpfs here: ") + std::strerror(errno);
}

SmallDisk::~SmallDisk() {
  // MNT_DETACH takes the mount off the folder even while a file on it is still open.
  if (why_not_.empty()) ::umount2(path_.c_str(), MNT_DETACH);
}

ActingAsNobody::ActingAsNobody() : was_root_(::geteuid() == 0) {
  if (!was_root_) return;
  groups_.resize(static_cast<std::size_t>(::getgroups(0, nullptr)));
  if (::getgroups(static_cast<int>(groups_.size()), groups_.data()) < 0) return;
  constexpr uid_t nobody = 65534;
  // The user id goes last: once it is no longer root's, the other two calls would be refused.
  works_ = ::setgroups(0, nullptr) == 0 && ::setegid(nobody) == 0 && ::seteuid(nobody) == 0;
}

// The user id comes back first, as restoring the groups needs root's rights.
ActingAsNobody::~ActingAsNobody() {
  // A test left as another user would run every later test as that user.
  if (was_root_ &&
      (::seteuid(0) != 0 || ::setegid(0) != 0 || ::setgroups(groups_.size(), groups_.data()) != 0))
    std::abort();
}

LockHolder::LockHolder(const std::function<int()>& open) {
  if (::pipe(held_) != 0 || ::pipe(release_) != 0) return;
  id_ = ::fork();
  if (id_ == 0) {
    const int fd = open();
    char locked = fd >= 0 && ::flock(fd, LOCK_EX) == 0;
    // The byte reports 1 for locked, 0 for a failed open or lock; the read then keeps the process,
    // and so its lock, alive.
    if (::write(held_[1], &locked, 1) != 1 || ::read(release_[0], &locked, 1) != 1) ::_exit(1);
    ::_exit(0);
  }
  char locked = 0;
  holds_ = id_ > 0 && ::read(held_[0], &locked, 1) == 1 && locked == 1;
}

LockHolder::~LockHolder() {
  const char release = 1;
  // Waiting for the exit ensures the child's descriptor is closed before a test goes on.
  if (id_ > 0 && ::write(release_[1], &release, 1) == 1) ::waitpid(id_, nullptr, 0);
  for (int fd : {held_[0], held_[1], release_[0], release_[1]}) ::close(fd);
}

}  // namespace tellora::reliability
