#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "directory.h"
#include "file_location.h"
#include "file_system.h"
#include "save_result.h"

namespace tellora {

// A new file of its own beside the target, written, synced and closed.
struct WrittenFile {
  SaveError Error = SaveError::None;
  int SystemError = 0;
  std::string Name;
  FileIdentity Identity;
};

// WriteNewFile() writes the directory to a new file beside `target`, under
// a name of its own, with the mode, owner and group of the file it is to
// replace (its forerunner) or else with `mode`; a failed step leaves
// nothing behind.
WrittenFile WriteNewFile(FileSystem& fileSystem, int folder, const std::string& target,
                         const Directory& directory, mode_t mode, const struct stat* forerunner);

// WriteNewBytes() writes bytes to a new file of its own beside `target`,
// under a name of its own, with exactly `mode`, synced and closed; a
// failed step leaves nothing behind.
WrittenFile WriteNewBytes(FileSystem& fileSystem, int folder, const std::string& target,
                          std::string_view bytes, mode_t mode);

}  // namespace tellora
