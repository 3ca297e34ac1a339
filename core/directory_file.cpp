#include "directory_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "directory_digest.h"
#include "directory_location.h"
#include "file_lock.h"
#include "new_file.h"
#include "rescue_file.h"
#include "saving_names.h"

namespace tellora {

namespace fs = std::filesystem;

DirectoryFile::DirectoryFile(fs::path path, LoadRules rules, FileSystem& fileSystem)
    : path_(std::move(path)), rules_(rules), file_system_(fileSystem) {}

LoadResult DirectoryFile::Load() {
  // Until the walk finds the folder, the load has looked nowhere: a place
  // that no walk finds, so that no save writes in a folder made since.
  loaded_at_ = FilePlace{};
  auto notRead = [&](FileState state, int error) {
    state_ = state;
    load_error_ = error;
    LoadResult result{ParseDirectory({}, rules_), state, error, {}};  // as a file of no bytes
    read_persons_ = PersonsDigest(result.Directory);
    return result;
  };
  const FileLocation location = Locate(path_);
  if (!location.Found())
    return notRead(location.Error == ENOENT ? FileState::Missing : FileState::Unreadable,
                   location.Error);
  const int folder = location.Folder.Get();
  loaded_at_ = location.Place;
  struct stat status {};
  if (::fstatat(folder, location.Name().c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
    return notRead(errno == ENOENT ? FileState::Missing : FileState::Unreadable, errno);
  // Only a plain file is opened: a FIFO, a device or a socket could keep
  // the program waiting before anything is shown.
  if (!S_ISREG(status.st_mode))
    return notRead(FileState::Unreadable, S_ISDIR(status.st_mode) ? EISDIR : EINVAL);
  // Opened for reading only, so that a read-only file still shows its
  // persons; without waiting, should it have been swapped for a FIFO.
  const FileDescriptor fd = OpenToRead(folder, location.Name());
  if (!fd.IsOpen()) return notRead(FileState::Unreadable, errno);
  if (::fstat(fd.Get(), &status) != 0 || !S_ISREG(status.st_mode))
    return notRead(FileState::Unreadable, EINVAL);
  int readError = 0;
  Directory directory = ReadDirectoryFrom(fd.Get(), rules_, readError);
  LoadResult result{std::move(directory), FileState::Read, readError, IdentityOf(status)};
  if (result.SystemError != 0) result.State = FileState::Unreadable;
  state_ = result.State;
  load_error_ = result.SystemError;
  read_ = result.Identity;
  read_persons_ = PersonsDigest(result.Directory);
  return result;
}

bool DirectoryFile::MayReplace(bool exists, const struct stat& status) const {
  if (state_ == FileState::Read) return exists && IdentityOf(status) == read_;
  // Missing at start: created only where it is still missing.
  return !exists;
}

SaveResult DirectoryFile::Save(const Directory& directory, WhenChanged whenChanged) {
  SaveResult result;
  result.Path = path_.string();
  auto fail = [&](SaveError error, int systemError) {
    result.Error = error;
    result.SystemError = systemError;
    return result;
  };
  const FileLocation location = Locate(path_);
  if (location.LinkRefused) return fail(SaveError::LinkNotFollowed, 0);
  if (state_ == FileState::Unreadable) return fail(SaveError::NotReadAtStart, load_error_);
  if (!location.Found()) return fail(SaveError::Create, location.Error);
  // Told to replace or not, a save writes only where the load looked: a
  // link put there since may lead anywhere.
  if (loaded_at_ && *loaded_at_ != location.Place) return fail(SaveError::Elsewhere, 0);
  const int folder = location.Folder.Get();
  const std::string& name = location.Name();
  const HeldName held = HoldName(folder, name);
  if (held.Error != SaveError::None) return fail(held.Error, held.SystemError);
  const bool exists = held.Exists;
  const struct stat& status = held.Status;
  if (exists && !S_ISREG(status.st_mode)) return fail(SaveError::NotAFile, 0);
  if (whenChanged == WhenChanged::Refuse && !MayReplace(exists, status))
    return fail(SaveError::Changed, 0);
  // The owner's write bit off is read-only for root too.
  if (exists &&
      ((status.st_mode & S_IWUSR) == 0 || ::faccessat(folder, name.c_str(), W_OK, AT_EACCESS) != 0))
    return fail(SaveError::ReadOnly, EACCES);

  // A name of this save's own beside the file, so that a save running at
  // the same moment (another program ending in this folder) can never
  // rename this one's half-written file into place, nor this one its.
  RemoveLeftovers(file_system_, folder, name);
  const WrittenFile written =
      WriteNewFile(file_system_, folder, name, directory, 0666, exists ? &status : nullptr);
  if (written.Error != SaveError::None) return fail(written.Error, written.SystemError);
  // Where there was no file, one that another program made meanwhile is
  // not replaced.
  if (int error = exists ? file_system_.Rename(folder, written.Name, name)
                         : file_system_.RenameNew(folder, written.Name, name)) {
    file_system_.Remove(folder, written.Name);
    if (!exists && error == EEXIST) return fail(SaveError::Changed, 0);
    return fail(SaveError::Rename, error);
  }
  // The file is now this save's own: the next save may replace it.
  state_ = FileState::Read;
  read_ = written.Identity;
  loaded_at_ = location.Place;
  if (int error = file_system_.SyncFolder(folder)) return fail(SaveError::FolderSync, error);
  read_persons_ = PersonsDigest(directory);
  return result;
}

RescueResult DirectoryFile::Rescue(const Directory& directory) {
  RescueResult result;
  if (read_persons_ == PersonsDigest(directory)) {
    result.Needed = false;
    return result;
  }
  const std::time_t now = std::time(nullptr);
  for (const fs::path& folder : RescueFolders(path_)) {
    if (folder == UserDataFolder()) MakeUserDataFolder();
    result.SystemError = WriteRescueIn(file_system_, folder, path_, now, directory, result.Path);
    if (result.SystemError == 0) return result;
  }
  return result;
}

}  // namespace tellora
