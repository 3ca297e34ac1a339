#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace tellora {

// The file operations a save is made of, so that tests can make any one of
// them fail. Each works in a folder held open (a descriptor), so that no
// name on the way to it can be swapped meanwhile, and returns 0 or the
// errno value of its failure.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // CreateNew() creates a file for writing that must not exist yet under
  // that name, not even as a link, and locks it until it is closed.
  virtual int CreateNew(int folder, const std::string& name, mode_t mode, int& fd) = 0;
  // Write() writes some of `size` bytes and tells how many in `written`.
  virtual int Write(int fd, const char* data, std::size_t size, std::size_t& written) = 0;
  // SetOwner() gives an open file an owner and a group (-1: unchanged).
  virtual int SetOwner(int fd, uid_t owner, gid_t group) = 0;
  // SetMode() gives an open file its permission bits.
  virtual int SetMode(int fd, mode_t mode) = 0;
  // Sync() flushes an open file's data to the disk.
  virtual int Sync(int fd) = 0;
  // Close() closes an open file; the descriptor is gone even on an error.
  virtual int Close(int fd) = 0;
  // Rename() gives a file of the folder a new name, replacing what had it.
  virtual int Rename(int folder, const std::string& from, const std::string& to) = 0;
  // RenameNew() is Rename() that never replaces: EEXIST when the name is taken.
  virtual int RenameNew(int folder, const std::string& from, const std::string& to) = 0;
  // SyncFolder() makes a rename in the folder durable.
  virtual int SyncFolder(int folder) = 0;
  virtual int Remove(int folder, const std::string& name) = 0;
};

// The real file system.
class PosixFileSystem : public FileSystem {
 public:
  // Instance() is the one shared real file system.
  static PosixFileSystem& Instance();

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
};

}  // namespace tellora
