#pragma once

#include <sys/stat.h>

#include <string>

#include "file_location.h"
#include "save_result.h"

namespace tellora {

// What a save finds at the file's name, and the lock it holds on it.
struct HeldName {
  SaveError Error = SaveError::None;
  int SystemError = 0;
  bool Exists = false;
  struct stat Status {};
  FileDescriptor Lock;
};

// HoldName() looks at what a name of the folder leads to and, for a plain
// file, takes the lock that every save of it holds until its new file is
// in place, then looks again: another program's save may have put its own
// file in place meanwhile. Another program that holds the lock all the
// time allowed makes it fail as InUse; a file the user may not read, or a
// file system without locks, leaves the file unlocked.
HeldName HoldName(int folder, const std::string& name);

}  // namespace tellora
