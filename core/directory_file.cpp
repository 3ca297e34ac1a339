#include "core/directory_file.h"

// How a save keeps every writer's work (Save() below, step by step):
//
// 1. Walk the path again, name by name, following a link only in a folder
//    that no one but the user and root may change, and end in the folder
//    the load found: a name that now leads elsewhere (a link or a folder
//    swapped in) is never written through. A file that could not be read
//    at start-up is never written over.
// 2. Look at the name without following it, and open what is there: what
//    was opened is what counts. Only a plain file, or none, goes on.
// 3. Compare it with what the load read: the same file (device and inode)
//    holding the same bytes (a digest of all of them, so that a change in
//    place that kept the size and the time still shows).
// 4. Write nothing where nothing would change: the file already holds the
//    bytes this save would write, or another program saved the file since
//    and no person changed here, so that its file stands.
// 5. Refuse a file that is not the one read (unless told to replace it),
//    another user's file in a folder that others may change (it may have
//    been put there to read what goes into it), and a read-only file.
// 6. Lock the file, as every save of it does until its new file is in
//    place, then look again: another program's save that ended while this
//    one waited has put its own file there. Whoever holds the lock beyond
//    a few seconds is named, and the save fails.
// 7. Remove what killed saves of this file left beside it, and only that.
// 8. Write the new file under a name of its own that no one can guess,
//    made new and never through a link, with the old file's owner, group,
//    mode and extended attributes (a first file readable by the user
//    alone), and flush it to disk.
// 9. Rename it over the name (where there was no file, only while the name
//    is still free), and flush the folder.
//
// No other writer loses data: a save replaces only the file it read, as
// it read it, under the lock that every save holds, and the old file
// stays whole until the rename. No one else is harmed: nothing is written
// through a link that another user could have put there, nor into a file
// that another user could have planted, and the new file is readable by
// no one who could not read the old one.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "core/directory_digest.h"
#include "core/directory_location.h"
#include "core/file_lock.h"
#include "core/new_file.h"
#include "core/rescue_file.h"
#include "core/saving_names.h"

namespace tellora {

namespace fs = std::filesystem;

namespace {

// Why a save must not replace the plain file it found, or None.
SaveError Refusal(int folder, const std::string& name, const struct stat& file) {
  struct stat folderStatus {};
  if (file.st_uid != ::geteuid() && file.st_uid != 0 &&
      (::fstat(folder, &folderStatus) != 0 || OthersMayChange(folderStatus, file.st_uid)))
    return SaveError::OthersFile;
  // The owner's write bit off is read-only for root too.
  if ((file.st_mode & S_IWUSR) == 0 || ::faccessat(folder, name.c_str(), W_OK, AT_EACCESS) != 0)
    return SaveError::ReadOnly;
  return SaveError::None;
}

// Failed() is the result of a save with the error that ended it.
SaveResult Failed(SaveResult result, SaveError error, int systemError) {
  result.Error = error;
  result.SystemError = systemError;
  return result;
}

// The folder of a path that does not exist yet nearest to it, held open:
// where making the missing ones would start.
FileDescriptor NearestFolderOf(fs::path folder) {
  for (;; folder = folder.parent_path()) {
    FileDescriptor held = OpenFolder(folder);
    if (held.IsOpen() || errno != ENOENT || folder == folder.parent_path()) return held;
  }
}

}  // namespace

DirectoryFile::DirectoryFile(fs::path path, LoadRules rules, FileSystem& fileSystem)
    : path_(std::move(path)), rules_(rules), file_system_(fileSystem) {}

LoadResult DirectoryFile::Load() {
  // Until the walk finds the folder, the load has looked nowhere: a place
  // that no walk finds, so that no save writes in a folder made since.
  loaded_at_ = FilePlace{};
  folder_ = FileDescriptor();
  auto notRead = [&](FileState state, int error) {
    state_ = state;
    load_error_ = error;
    LoadResult result{ParseDirectory({}, rules_), state, error, {}};  // as a file of no bytes
    read_persons_ = PersonsDigest(result.Directory);
    return result;
  };
  FileLocation location = Locate(path_);
  if (!location.Found())
    return notRead(location.Error == ENOENT ? FileState::Missing : FileState::Unreadable,
                   location.Error);
  const int folder = location.Folder.Get();
  loaded_at_ = location.Place;
  folder_ = std::move(location.Folder);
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
  Directory directory = ReadDirectoryFrom(fd.Get(), rules_, read_bytes_, readError);
  LoadResult result{std::move(directory), FileState::Read, readError, IdentityOf(status)};
  if (result.SystemError != 0) result.State = FileState::Unreadable;
  state_ = result.State;
  load_error_ = result.SystemError;
  read_ = result.Identity;
  read_persons_ = PersonsDigest(result.Directory);
  return result;
}

bool DirectoryFile::HoldsWhatWasRead(const FoundFile& found) const {
  // Missing at start: created only where it is still missing.
  if (state_ != FileState::Read) return !found.Exists;
  // The time is not asked: what the file holds is, through its digest.
  const FileIdentity now = IdentityOf(found.Status);
  if (!found.File.IsOpen() || now.Device != read_.Device || now.Inode != read_.Inode ||
      now.Size != read_.Size)
    return false;
  std::uint64_t digest = 0;
  return DigestOfFile(found.File.Get(), digest) == 0 && digest == read_bytes_;
}

bool DirectoryFile::NothingToWrite(const Directory& directory, std::uint64_t persons,
                                   const FoundFile& found, bool same) const {
  // Other persons give other bytes: the digest of the image, which takes
  // longer, is taken only where they are the same.
  if (same)
    return found.Exists && persons == read_persons_ &&
           ImageSize(directory) == static_cast<std::size_t>(read_.Size) &&
           ImageDigest(directory) == read_bytes_;
  // Another program's file, where no person changed here.
  return found.File.IsOpen() && persons == read_persons_;
}

SaveResult DirectoryFile::Save(const Directory& directory, WhenChanged whenChanged) {
  SaveResult result;
  result.Path = path_.string();
  auto fail = [&](SaveError error, int systemError = 0) {
    return Failed(std::move(result), error, systemError);
  };
  const FileLocation location = Locate(path_);  // 1
  if (location.LinkRefused) return fail(SaveError::LinkNotFollowed);
  if (state_ == FileState::Unreadable) return fail(SaveError::NotReadAtStart, load_error_);
  if (!location.Found()) return fail(SaveError::Create, location.Error);
  if (loaded_at_ && *loaded_at_ != location.Place) return fail(SaveError::Elsewhere);
  const int folder = location.Folder.Get();
  const std::string& name = location.Name();
  const FoundFile found = LookAtName(folder, name);  // 2
  if (found.Error != SaveError::None) return fail(found.Error, found.SystemError);
  if (found.Exists && !S_ISREG(found.Status.st_mode)) return fail(SaveError::NotAFile);
  const bool same = HoldsWhatWasRead(found);  // 3
  const std::uint64_t persons = PersonsDigest(directory);
  if (NothingToWrite(directory, persons, found, same)) return FinishUnwritten(folder, result);  // 4
  if (!same && whenChanged == WhenChanged::Refuse) return fail(SaveError::Changed);             // 5
  if (found.Exists)
    if (const SaveError refused = Refusal(folder, name, found.Status); refused != SaveError::None)
      return fail(refused, refused == SaveError::ReadOnly ? EACCES : 0);
  if (const SaveError error = LockFound(folder, name, found, result.LockHolder);  // 6
      error != SaveError::None)
    return fail(error);
  result = Replace(location, found, directory, std::move(result));  // 7 to 9
  if (result.Ok()) read_persons_ = persons;
  return result;
}

SaveResult DirectoryFile::Replace(const FileLocation& location, const FoundFile& found,
                                  const Directory& directory, SaveResult result) {
  auto fail = [&](SaveError error, int systemError = 0) {
    return Failed(std::move(result), error, systemError);
  };
  const int folder = location.Folder.Get();
  const std::string& name = location.Name();
  RemoveLeftovers(file_system_, folder, name);
  const Forerunner forerunner{found.Status, found.File.Get()};
  const WrittenFile written = WriteNewFile(file_system_, folder, name, directory, 0600,
                                           found.Exists ? &forerunner : nullptr);
  if (written.Error != SaveError::None) return fail(written.Error, written.SystemError);
  if (int error = found.Exists ? file_system_.Rename(folder, written.Name, name)
                               : file_system_.RenameNew(folder, written.Name, name)) {
    file_system_.Remove(folder, written.Name);
    if (!found.Exists && error == EEXIST) return fail(SaveError::Changed);
    return fail(SaveError::Rename, error);
  }
  // The file is now this save's own: the next save may replace it.
  state_ = FileState::Read;
  read_ = written.Identity;
  read_bytes_ = written.Digest;
  loaded_at_ = location.Place;
  const int error = file_system_.SyncFolder(folder);
  folder_synced_ = error == 0;
  return error == 0 ? result : fail(SaveError::FolderSync, error);
}

SaveResult DirectoryFile::FinishUnwritten(int folder, SaveResult result) {
  // The file holds what it should; only the folder's record of the last
  // save's rename may not have reached the disk yet.
  if (folder_synced_) return result;
  const int error = file_system_.SyncFolder(folder);
  folder_synced_ = error == 0;
  return error == 0 ? result : Failed(std::move(result), SaveError::FolderSync, error);
}

bool DirectoryFile::BesideFolderReached() const {
  if (!folder_.IsOpen() || !loaded_at_) return false;
  const FileLocation location = Locate(path_);
  return location.Found() && location.Place.FolderDevice == loaded_at_->FolderDevice &&
         location.Place.FolderInode == loaded_at_->FolderInode;
}

fs::path DirectoryFile::BesideFolderPath() const {
  return path_.parent_path().empty() ? fs::path(".") : path_.parent_path();
}

RescueResult DirectoryFile::Rescue(const Directory& directory) {
  RescueResult result;
  if (read_persons_ == PersonsDigest(directory)) {
    result.Needed = false;
    return result;
  }
  const DatedFileWritten written =
      WriteDatedFile({RescueWord, path_.filename().extension().string(),
                      [&](const auto& write) { PutImageInBlocks(directory, write); }});
  result.Path = written.Path;
  result.SystemError = written.SystemError;
  return result;
}

DatedFileWritten DirectoryFile::WriteDatedFile(const DatedFile& dated) {
  DatedFileWritten result;
  const std::time_t now = std::time(nullptr);
  auto writeIn = [&](int folder, const fs::path& folderPath) {
    result.SystemError =
        WriteDatedFileIn(file_system_, folder, folderPath, path_, now, dated, result.Path);
    return result.SystemError == 0;
  };
  // The folder the load holds, never one that its name leads to now.
  if (BesideFolderReached() && writeIn(folder_.Get(), BesideFolderPath())) return result;
  for (const fs::path& folder : RescueFolders()) {
    if (folder == UserDataFolder()) MakeUserDataFolder();
    const FileDescriptor held = OpenPrivateFolder(folder);
    if (!held.IsOpen()) {
      result.SystemError = errno;
      continue;
    }
    if (writeIn(held.Get(), folder)) return result;
  }
  return result;
}

fs::path DirectoryFile::RescueFolder() const {
  if (BesideFolderReached() && MayWriteIn(folder_.Get()))
    return fs::absolute(BesideFolderPath()).lexically_normal();
  for (const fs::path& folder : RescueFolders()) {
    if (const FileDescriptor held = OpenPrivateFolder(folder); held.IsOpen()) {
      if (MayWriteIn(held.Get())) return folder;
    } else if (errno == ENOENT && folder == UserDataFolder()) {
      const FileDescriptor nearest = NearestFolderOf(folder);
      if (nearest.IsOpen() && MayWriteIn(nearest.Get())) return folder;
    }
  }
  return {};
}

}  // namespace tellora
