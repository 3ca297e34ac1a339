#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/directory.h"
#include "core/directory_file.h"
#include "tests/support/test_files.h"
#include "tests/support/test_persons.h"

namespace tellora::reliability {

using testing::FullDirectory;
using testing::NewFileLeftBeside;
using testing::ReadFile;
using testing::TemporaryFolder;
using testing::WriteFile;

// TemporaryFileOf() is the name a save's new file had before each save
// got a name of its own; a leftover of that name is still cleaned up.
std::filesystem::path TemporaryFileOf(const std::filesystem::path& file);
// SmallDirectory() is a directory of a few short, distinct persons.
Directory SmallDirectory(int count, const std::string& tag);

// CaseName() names each test of a table of cases by the case's `name`.
inline constexpr auto CaseName = [](const auto& info) { return std::string(info.param.name); };

}  // namespace tellora::reliability
