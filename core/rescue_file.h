#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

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

}  // namespace tellora
