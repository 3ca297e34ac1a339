#include "core/new_file.h"

#include <cerrno>
#include <functional>
#include <string_view>

#include "core/directory_digest.h"
#include "core/directory_image.h"
#include "core/file_attributes.h"
#include "core/saving_names.h"

namespace tellora {

namespace {

// Writes all of `bytes`, going on after a write that came back short.
int WriteAll(FileSystem& fileSystem, int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    std::size_t written = 0;
    if (int error = fileSystem.Write(fd, bytes.data() + done, bytes.size() - done, written))
      return error;
    if (written == 0) return EIO;
    done += written;
  }
  return 0;
}

// As many names as a save tries when the one it made is taken.
constexpr int MostTemporaryNames = 100;

int CreateTemporary(FileSystem& fileSystem, int folder, const std::string& target, mode_t mode,
                    std::string& name, int& fd) {
  int error = EEXIST;
  for (int attempt = 0; attempt < MostTemporaryNames && error == EEXIST; ++attempt) {
    name = SavingName(target);
    error = fileSystem.CreateNew(folder, name, mode, fd);
  }
  return error;
}

// Gives the new file the owner and group of the file it replaces, where
// the system allows it (root always may; an owner may keep his group).
// Where it does not, the file is the saver's: still whole, the mode kept.
void KeepOwner(FileSystem& fileSystem, int fd, const struct stat& forerunner) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) return;
  if (status.st_uid == forerunner.st_uid && status.st_gid == forerunner.st_gid) return;
  if (fileSystem.SetOwner(fd, forerunner.st_uid, forerunner.st_gid) != 0)
    fileSystem.SetOwner(fd, static_cast<uid_t>(-1), forerunner.st_gid);
}

// WriteNew() makes the new file beside `target` and gives it its
// forerunner's owner, group and extended attributes, exactly `mode`, and
// the content; then syncs and closes it. A failed step leaves nothing.
WrittenFile WriteNew(FileSystem& fileSystem, int folder, const std::string& target, mode_t mode,
                     const Forerunner* forerunner, const FileContent& content) {
  WrittenFile written;
  int fd = -1;
  if (int error = CreateTemporary(fileSystem, folder, target, mode, written.Name, fd)) {
    written.Error = SaveError::Create;
    written.SystemError = error;
    return written;
  }
  auto abandon = [&](SaveError error, int systemError, bool open) {
    if (open) fileSystem.Close(fd);
    fileSystem.Remove(folder, written.Name);
    written.Error = error;
    written.SystemError = systemError;
    return written;
  };
  if (forerunner != nullptr) {
    KeepOwner(fileSystem, fd, forerunner->Status);
    if (int error = KeepAttributes(forerunner->File, fd))
      return abandon(SaveError::Attributes, error, true);
  }
  int writeError = 0;
  BytesDigest digest;
  content([&](std::string_view block) {
    if (writeError == 0) writeError = WriteAll(fileSystem, fd, block);
    digest.Add(block);
  });
  written.Digest = digest.Value();
  if (writeError != 0) return abandon(SaveError::Write, writeError, true);
  // Last, and always: a change of owner may clear mode bits, an access
  // list sets them, the umask may have taken some away, and a write by
  // anyone but root clears the set-user and set-group bits.
  if (int error = fileSystem.SetMode(fd, mode)) return abandon(SaveError::Create, error, true);
  if (int error = fileSystem.Sync(fd)) return abandon(SaveError::Sync, error, true);
  struct stat status {};
  if (::fstat(fd, &status) == 0) written.Identity = IdentityOf(status);
  if (int error = fileSystem.Close(fd)) return abandon(SaveError::Close, error, false);
  return written;
}

}  // namespace

WrittenFile WriteNewFile(FileSystem& fileSystem, int folder, const std::string& target,
                         const Directory& directory, mode_t mode, const Forerunner* forerunner) {
  if (forerunner != nullptr) mode = forerunner->Status.st_mode & 07777;
  // Through blocks of its own, so that a save holds no second copy of the
  // whole directory.
  return WriteNew(fileSystem, folder, target, mode, forerunner,
                  [&](const auto& write) { PutImageInBlocks(directory, write); });
}

WrittenFile WriteNewContent(FileSystem& fileSystem, int folder, const std::string& target,
                            const FileContent& content, mode_t mode) {
  return WriteNew(fileSystem, folder, target, mode, nullptr, content);
}

}  // namespace tellora
