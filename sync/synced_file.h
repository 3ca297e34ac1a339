#pragma once

#include <filesystem>
#include <string>

namespace tellora::sync {

// WriteNewSyncedFile() writes a new file, one that was not there (never
// through a link, never over another), readable by the user alone, and
// flushes it to disk; 0 when done, else the system's error, and nothing
// left behind.
int WriteNewSyncedFile(const std::filesystem::path& path, const std::string& text);
// The same for a name of a folder held open.
int WriteNewSyncedFile(int folder, const std::string& name, const std::string& text);

}  // namespace tellora::sync
