#include "tests/reliability/reliability_support.h"

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tellora::reliability {

namespace fs = std::filesystem;

fs::path TemporaryFileOf(const fs::path& file) { return file.string() + ".saving"; }

Directory SmallDirectory(int count, const std::string& tag) {
  Directory directory(IndexBase::FromOne);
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
  if (why_not_.empty()) ::umount2(path_.c_str(), MNT_DETACH);
}

}  // namespace tellora::reliability
