#pragma once

#include <filesystem>
#include <string>

namespace tellora {

enum class SaveError {
  None,
  NotReadAtStart,   // the file could not be read when the program started
  LinkNotFollowed,  // a link on the way is in a folder that others may change
  Changed,          // another file, or this one changed, since it was read
  Elsewhere,        // the name leads to another folder or name than at the load
  InUse,            // another program held the file locked all the time allowed
  Open,             // the file could not be opened to compare it with what was read
  ReadOnly,
  NotAFile,
  OthersFile,  // another user's file, in a folder that others may change
  Attributes,  // the file's access list or extended attributes cannot be kept
  Create,
  Write,
  Sync,
  Close,
  Rename,
  FolderSync,
};

// The outcome of a save: what failed, the system's error and the file.
struct SaveResult {
  SaveError Error = SaveError::None;
  int SystemError = 0;
  std::string Path;
  std::string LockHolder;  // who held the file locked, for InUse, when known

  bool Ok() const { return Error == SaveError::None; }
  // Cause() says in a few words what went wrong.
  std::string Cause() const;
  // Message() says in one line what went wrong and with which file.
  std::string Message() const;
};

// Where a rescue kept a directory that could not go to its file, or why
// it could keep it nowhere.
struct RescueResult {
  // False when no person changed since the load, the order aside: then
  // nothing is lost and no rescue file is made.
  bool Needed = true;
  std::filesystem::path Path;  // the rescue file, once written
  int SystemError = 0;         // why the last place failed, when none was written

  bool Kept() const { return !Path.empty(); }
};

}  // namespace tellora
