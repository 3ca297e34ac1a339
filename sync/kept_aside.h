#pragma once

#include <filesystem>
#include <string>

namespace tellora::sync {

// KeepCardAside() adds a whole card to the kept-aside vCard file beside
// the directory file (its name with "-kept-aside.vcf" for its extension,
// readable by the user alone), synced; the file's path, or "" when it
// could not be written.
std::string KeepCardAside(const std::filesystem::path& directoryFile, const std::string& card);

}  // namespace tellora::sync
