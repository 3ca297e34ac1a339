#pragma once

#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "core/file_system.h"

// Files made beside another under a name that tells when: the rescue of a
// directory that could not be saved, the cards an import kept aside.
namespace tellora {

// DatedFileName() is the name of `file` with "-<what>-YYYYMMDD-HHMMSS" (of
// `when`, local time) after its stem, "-2", "-3" after the time for the
// second and later names tried, and `extension` (with its dot) last.
std::string DatedFileName(const std::filesystem::path& file, std::string_view what,
                          std::time_t when, int attempt, std::string_view extension);

// NameNewFile() gives `written`, a file just made in the folder held open
// as `folder` and named `folderPath`, the first of nameOf(1), nameOf(2),
// ... that is free, replacing nothing, and syncs the folder; where none is
// free it removes the file. Returns 0 and the file's path in `named`, or
// the errno value of the failure.
int NameNewFile(FileSystem& fileSystem, int folder, const std::filesystem::path& folderPath,
                const std::string& written, const std::function<std::string(int)>& nameOf,
                std::filesystem::path& named);

}  // namespace tellora
