#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace tellora {

// The file operations a save is made of, so that tests can make any one of
// them fail. Each returns 0 or the errno value of its failure.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // CreateNew() creates a file that must not exist yet, for writing.
  virtual int CreateNew(const std::string& path, mode_t mode, int& fd) = 0;
  // Write() writes some of `size` bytes and tells how many in `written`.
  virtual int Write(int fd, const char* data, std::size_t size, std::size_t& written) = 0;
  virtual int SetMode(int fd, mode_t mode) = 0;
  virtual int Sync(int fd) = 0;
  virtual int Close(int fd) = 0;
  virtual int Rename(const std::string& from, const std::string& to) = 0;
  // SyncFolder() makes a rename in the folder durable.
  virtual int SyncFolder(const std::string& folder) = 0;
  virtual int Remove(const std::string& path) = 0;
};

// The real file system.
class PosixFileSystem : public FileSystem {
 public:
  // Instance() is the one shared real file system.
  static PosixFileSystem& Instance();

  int CreateNew(const std::string& path, mode_t mode, int& fd) override;
  int Write(int fd, const char* data, std::size_t size, std::size_t& written) override;
  int SetMode(int fd, mode_t mode) override;
  int Sync(int fd) override;
  int Close(int fd) override;
  int Rename(const std::string& from, const std::string& to) override;
  int SyncFolder(const std::string& folder) override;
  int Remove(const std::string& path) override;
};

}  // namespace tellora
