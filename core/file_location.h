#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace tellora {

// An open file descriptor, closed when it goes.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  ~FileDescriptor();
  FileDescriptor(FileDescriptor&& other) noexcept;
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;

  int Get() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }

 private:
  int fd_;
};

// Where a name is: the folder's device and inode, and the name in it.
struct FilePlace {
  dev_t FolderDevice = 0;
  ino_t FolderInode = 0;
  std::string Name;

  bool operator==(const FilePlace&) const = default;
};

// Which file a name led to and how it was then: device and inode, size
// and modification time. Another program's save gives another inode, a
// change in place most often another size or time.
struct FileIdentity {
  dev_t Device = 0;
  ino_t Inode = 0;
  off_t Size = 0;
  std::int64_t ModifiedNanoseconds = 0;

  bool operator==(const FileIdentity&) const = default;
};

// IdentityOf() is the identity a file's status gives.
FileIdentity IdentityOf(const struct stat& status);

// Where a path leads once its links are followed: the folder, held open
// for finding names only, and the name in it, which may not exist yet.
// Error is 0, or why the path leads nowhere; LinkRefused tells a link
// that was not followed (Error is then EACCES).
struct FileLocation {
  FileDescriptor Folder;
  FilePlace Place;
  int Error = 0;
  bool LinkRefused = false;

  bool Found() const { return Error == 0; }
  const std::string& Name() const { return Place.Name; }
};

// OthersMayChange() tells whether anyone but `user` and root may add,
// remove or rename names in the folder of this status: its owner always
// may (he can give himself the right), its group and everyone else when
// the mode lets them (the named entries of an access list show in the
// group bits).
bool OthersMayChange(const struct stat& folder, uid_t user);

// Locate() walks a path name by name. A link is followed only in a folder
// that no one but the user and root may change: anywhere else anyone could
// have put it there, or put it there between a look and an open, so there
// the walk ends on it, refused.
FileLocation Locate(const std::filesystem::path& path);

// OpenFolder() holds a folder open for finding names, reached as Locate()
// walks to it; not open, with errno set, when it cannot be reached.
FileDescriptor OpenFolder(const std::filesystem::path& folder);

// MakeFolders() makes a folder and those above it that are missing, one at
// a time inside the one above it as Locate() walks to it, each readable by
// the user alone (0700) whatever the umask; folders already there keep
// their mode. Returns 0 or the errno value of the failure.
int MakeFolders(const std::filesystem::path& folder);

// OpenToRead() opens a name of a folder for reading without waiting on
// it: not through a link, not as the controlling terminal, and at once
// should it be a FIFO that nobody writes.
FileDescriptor OpenToRead(int folder, const std::string& name);

}  // namespace tellora
