#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/file_system.h"
#include "core/new_file.h"

// Files made beside another under a name that tells when: the rescue of a
// directory that could not be saved, the cards an import kept aside.
namespace tellora {

// A file of its own to make beside a directory file: the word its name
// tells it by, its extension (with its dot, or none), and what it holds.
struct DatedFile {
  std::string_view What;
  std::string Extension;
  FileContent Content;
};

// Where a dated file was written, or why no place took it.
struct DatedFileWritten {
  std::filesystem::path Path;
  int SystemError = 0;  // why the last place failed, when none took it

  bool Kept() const { return !Path.empty(); }
};

// DatedFileName() is the name of `file` with "-<what>-YYYYMMDD-HHMMSS" (of
// `when`, local time) after its stem, "-2", "-3" after the time for the
// second and later names tried, and `extension` (with its dot) last.
std::string DatedFileName(const std::filesystem::path& file, std::string_view what,
                          std::time_t when, int attempt, std::string_view extension);

// IsDatedFileName() tells whether a name is one that DatedFileName()
// gives for `file`, `what` and `extension` at some time.
bool IsDatedFileName(std::string_view name, const std::filesystem::path& file,
                     std::string_view what, std::string_view extension);

// WriteDatedFileIn() writes the dated file of `file` made at `when` into
// the folder held open as `folder` and named `folderPath`, readable by the
// user alone and synced, under the first of its names that is free,
// without replacing anything; first it removes what killed writes of such
// files left there. Returns 0 and the file's path in `written`, or the
// errno value of the failure.
int WriteDatedFileIn(FileSystem& fileSystem, int folder, const std::filesystem::path& folderPath,
                     const std::filesystem::path& file, std::time_t when, const DatedFile& dated,
                     std::filesystem::path& written);

}  // namespace tellora
