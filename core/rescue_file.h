#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "directory.h"
#include "file_system.h"

namespace tellora {

// RescueFileName() is the name of the file that keeps a directory which
// could not go to `file`, made at `when` (local time): the file's name
// with "-unsaved-YYYYMMDD-HHMMSS" before its extension, as in
// TLRCARD-unsaved-20261224-021500.DAT, and "-2", "-3" after the time for
// the second and later names tried.
std::string RescueFileName(const std::filesystem::path& file, std::time_t when, int attempt);

// RescueFolders() are the folders a rescue file of `file` is tried in, in
// order: beside the file, the user's data folder, the home folder.
std::vector<std::filesystem::path> RescueFolders(const std::filesystem::path& file);

// WriteRescueIn() writes the rescue file of `file` made at `when` into one
// folder, under the first of its names that is free and without replacing
// anything: 0 and the file's path in `rescue`, or the errno value of the
// failure.
int WriteRescueIn(FileSystem& fileSystem, const std::filesystem::path& folder,
                  const std::filesystem::path& file, std::time_t when, const Directory& directory,
                  std::filesystem::path& rescue);

}  // namespace tellora
