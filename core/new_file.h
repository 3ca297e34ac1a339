#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/directory.h"
#include "core/file_location.h"
#include "core/file_system.h"
#include "core/save_result.h"

namespace tellora {

// The file that a new file is to replace: its status, and the file itself
// open for reading, whose extended attributes (its access list among them)
// the new file takes.
struct Forerunner {
  const struct stat& Status;
  int File;
};

// A new file of its own beside the target, written, synced and closed.
struct WrittenFile {
  SaveError Error = SaveError::None;
  int SystemError = 0;
  std::string Name;
  FileIdentity Identity;
  std::uint64_t Digest = 0;  // of the bytes written
};

// WriteNewFile() writes the directory to a new file beside `target`, under
// a name of its own, with the owner, group, mode and extended attributes
// of its forerunner where there is one, else with exactly `mode`; a failed
// step, or attributes that cannot be kept, leave nothing behind.
WrittenFile WriteNewFile(FileSystem& fileSystem, int folder, const std::string& target,
                         const Directory& directory, mode_t mode, const Forerunner* forerunner);

// What a new file holds, handed to `write` a block at a time, so that no
// second copy of it need be made.
using FileContent = std::function<void(const std::function<void(std::string_view)>& write)>;

// WriteNewContent() writes the content to a new file of its own beside
// `target`, under a name of its own, with exactly `mode`, synced and
// closed; a failed step leaves nothing behind.
WrittenFile WriteNewContent(FileSystem& fileSystem, int folder, const std::string& target,
                            const FileContent& content, mode_t mode);

}  // namespace tellora
