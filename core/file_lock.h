#pragma once

#include <sys/stat.h>

#include <string>

#include "core/file_location.h"
#include "core/save_result.h"

namespace tellora {

// What a save finds at the file's name: nothing, a plain file held open
// for reading, or something else (a folder, a FIFO, a link).
struct FoundFile {
  SaveError Error = SaveError::None;
  int SystemError = 0;
  bool Exists = false;
  struct stat Status {};  // of what was opened, for a plain file
  FileDescriptor File;    // open when a plain file could be opened
};

// LookAtName() looks at what a name of the folder leads to, without
// following a link, and opens a plain file there without waiting on it;
// Status is then that of the file opened, whatever the name led to
// before. Fails only when the name cannot be looked at, or a plain file
// there cannot be opened for want of the system's means.
FoundFile LookAtName(int folder, const std::string& name);

// LockFound() takes the lock that every save of the file holds until its
// new file is in place, then looks at the name again: Changed when it no
// longer leads to the file found or that file changed since it was found,
// InUse when another program held the lock all the time allowed (then
// `holder` says who, when that can be known). A file that could not be
// opened, or a file system without locks, leaves the file unlocked.
SaveError LockFound(int folder, const std::string& name, const FoundFile& found,
                    std::string& holder);

}  // namespace tellora
