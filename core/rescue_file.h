#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_location.h"

namespace tellora {

// RescueFileName() is the name of the file that keeps a directory which
// could not go to `file`, made at `when` (local time): the file's name
// with "-unsaved-YYYYMMDD-HHMMSS" before its extension, as in
// TLRCARD-unsaved-20261224-021500.DAT, and "-2", "-3" after the time for
// the second and later names tried.
std::string RescueFileName(const std::filesystem::path& file, std::time_t when, int attempt);

// RescueWord is the word a rescue file's name tells it by.
inline constexpr std::string_view RescueWord = "unsaved";

// RescueFolders() are the folders a rescue file, or another dated file,
// is tried in when it cannot go beside its file, in order: the user's
// data folder, the home folder, and $XDG_RUNTIME_DIR, which is most often
// on a file system of its own, in memory (it is emptied when the user's
// last session ends).
std::vector<std::filesystem::path> RescueFolders();

// OpenPrivateFolder() holds a folder open as OpenFolder() does, when it is
// the user's own and no one else may change it; not open, with errno set,
// otherwise.
FileDescriptor OpenPrivateFolder(const std::filesystem::path& folder);

// MayWriteIn() tells whether this user may make a file in a folder held
// open.
bool MayWriteIn(int folder);

}  // namespace tellora
