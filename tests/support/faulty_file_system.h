#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/file_system.h"

namespace tellora::testing {

// The steps of a save, each of which the faulty file system can fail.
enum class SaveStep { Create, SetMode, Write, Sync, Close, Rename, FolderSync };

// How long an injected fault lasts: the first call only (a passing
// fault), or that call and every one after it (a broken disk).
enum class Persistence { Once, FromThenOn };
std::ostream& operator<<(std::ostream& out, Persistence persistence);

// The real file system with one step made to fail with a given errno.
// Write can also be made short (at most `MaxWriteBytes` a call), fail only
// after some writes went through, or report no progress at all.
class FaultyFileSystem : public FileSystem {
 public:
  FaultyFileSystem() = default;
  FaultyFileSystem(SaveStep step, int error, Persistence persistence);

  // Writes give at most this many bytes a call (0: no limit).
  std::size_t MaxWriteBytes = 0;
  // The injected Write fault starts after this many writes went through.
  int WritesBeforeFault = 0;
  // Every write reports 0 bytes written without an error.
  bool WritesMakeNoProgress = false;
  // Remove fails with EIO, so an abandoned new file stays behind.
  bool RemoveFails = false;

  // OnlyIn() keeps the fault to the files of one folder, a broken disk
  // that holds it: what is written elsewhere goes through.
  void OnlyIn(const std::filesystem::path& folder);

  // Calls() is every call made, in order, as "create", "write", "owner",
  // "mode", "sync", "close", "rename", "rename new", "sync folder" and
  // "remove" with the file names they were given.
  const std::vector<std::string>& Calls() const { return calls_; }

  // Faults() is how many calls were made to fail.
  int Faults() const { return faults_; }

  int CreateNew(int folder, const std::string& name, mode_t mode, int& fd) override;
  int Write(int fd, const char* data, std::size_t size, std::size_t& written) override;
  int SetOwner(int fd, uid_t owner, gid_t group) override;
  int SetMode(int fd, mode_t mode) override;
  int Sync(int fd) override;
  int Close(int fd) override;
  int Rename(int folder, const std::string& from, const std::string& to) override;
  int RenameNew(int folder, const std::string& from, const std::string& to) override;
  int SyncFolder(int folder) override;
  int Remove(int folder, const std::string& name) override;

 private:
  // Inject() is the error a call of `step` returns now, or 0; only for
  // the faulty folder or a file in it, when there is one.
  int Inject(SaveStep step, bool inFaultyFolder);
  bool IsFaultyFolder(int folder) const;
  bool IsFaultyFile(int fd) const { return !faulty_folder_ || faulty_files_.count(fd) > 0; }
  void Note(std::string call) { calls_.push_back(std::move(call)); }

  bool armed_ = false;
  SaveStep step_ = SaveStep::Create;
  int error_ = 0;
  Persistence persistence_ = Persistence::Once;
  int writes_ = 0;
  int faults_ = 0;
  std::vector<std::string> calls_;
  std::optional<std::pair<dev_t, ino_t>> faulty_folder_;
  std::set<int> faulty_files_;  // open files of the faulty folder
  PosixFileSystem& real_ = PosixFileSystem::Instance();
};

}  // namespace tellora::testing
