#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/directory.h"
#include "core/directory_file.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/test_files.h"
#include "tests/support/test_persons.h"

namespace tellora::reliability {

using testing::FaultyFileSystem;
using testing::FullDirectory;
using testing::NewFileLeftBeside;
using testing::Persistence;
using testing::ReadFile;
using testing::RescueNamedIn;
using testing::SaveStep;
using testing::TemporaryFolder;
using testing::WriteFile;

// TemporaryFileOf() is the name a save's new file had before each save
// got a name of its own; a leftover of that name is still cleaned up.
std::filesystem::path TemporaryFileOf(const std::filesystem::path& file);
// SmallDirectory() is a directory of a few short, distinct persons.
Directory SmallDirectory(int count, const std::string& tag);
// A 1 MiB tmpfs mounted on a new folder for as long as it lives, for a
// real full disk. WhyNot() is "" when it is mounted, else why not (the
// test then skips).
class SmallDisk {
 public:
  explicit SmallDisk(std::filesystem::path at);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  const std::string& WhyNot() const { return why_not_; }

 private:
  std::filesystem::path path_;
  std::string why_not_;
};

// The process as user and group 65534 without supplementary groups, for
// as long as this lives, and root again afterwards: for what cannot run in
// a child process (a running windowed program). Only the effective ids
// change. Works() is false when the test does not run as root.
class ActingAsNobody {
 public:
  ActingAsNobody();
  ~ActingAsNobody();
  ActingAsNobody(const ActingAsNobody&) = delete;
  ActingAsNobody& operator=(const ActingAsNobody&) = delete;

  bool Works() const { return works_; }

 private:
  bool was_root_;
  std::vector<gid_t> groups_;
  bool works_ = false;
};

// A process of its own that opens a file with `open` and holds its lock
// (flock) until this ends, as a save still running in another program
// does, or another user who will not let go.
class LockHolder {
 public:
  explicit LockHolder(const std::function<int()>& open);
  ~LockHolder();
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  // Holds() is true once the process holds the lock.
  bool Holds() const { return holds_; }
  pid_t Id() const { return id_; }

 private:
  int held_[2] = {-1, -1};
  int release_[2] = {-1, -1};
  pid_t id_ = -1;
  bool holds_ = false;
};

// CaseName() names each test of a table of cases by the case's `name`.
inline constexpr auto CaseName = [](const auto& info) { return std::string(info.param.name); };

}  // namespace tellora::reliability
