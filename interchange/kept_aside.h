#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_system.h"

// The kept-aside file: the whole cards of contacts that the directory
// could not take whole, so that nothing of them is lost. Any address book
// opens it.
namespace tellora::interchange {

// Where cards were kept, or why they could not be.
struct KeptAsideFile {
  std::filesystem::path Path;
  int SystemError = 0;  // when no file could be written

  bool Kept() const { return !Path.empty(); }
};

// KeptAsideFileName() is the name of the file of cards kept aside from
// `directoryFile` at `when` (local time), as TLRCARD-kept-aside-20261224-
// 021500.vcf for TLRCARD.DAT, with "-2", "-3" after the time for the
// second and later names tried.
std::string KeptAsideFileName(const std::filesystem::path& directoryFile, std::time_t when,
                              int attempt);

// KeepAside() writes the cards (each a whole vCard), one after the other,
// to a new file of their own that replaces nothing, readable by the user
// alone, synced: beside the directory file, else in the user's data
// folder.
KeptAsideFile KeepAside(const std::filesystem::path& directoryFile,
                        const std::vector<std::string>& cards,
                        FileSystem& fileSystem = PosixFileSystem::Instance());

// KeepAside() writes cards given as one text, as the above.
KeptAsideFile KeepAside(const std::filesystem::path& directoryFile, std::string_view cards,
                        FileSystem& fileSystem = PosixFileSystem::Instance());

}  // namespace tellora::interchange
