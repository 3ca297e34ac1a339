#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/directory.h"
#include "core/directory_file.h"

namespace tellora::reliability {

// A fresh folder under the system's temporary folder, removed afterwards
// with everything in it, whatever modes the test left on it.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// ReadFile() gives the bytes of a file, or "" when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);
// WriteFile() replaces a file's bytes in place (no safe save: a fixture).
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

// TemporaryFileOf() is the name a save's new file had before each save
// got a name of its own; a leftover of that name is still cleaned up.
std::filesystem::path TemporaryFileOf(const std::filesystem::path& file);
// NewFileLeftBeside() is true when a save's new file ("<name>.saving" or
// "<name>.saving.*") is beside the file.
bool NewFileLeftBeside(const std::filesystem::path& file);

// FullDirectory() is a text-mode directory of `count` persons whose fields
// are filled to the text program's capacities (30, 30, 255, 38, 38, 255),
// with bytes that differ from person to person and from seed to seed.
Directory FullDirectory(int count, std::uint32_t seed);

// SmallDirectory() is a directory of a few short, distinct persons.
Directory SmallDirectory(int count, const std::string& tag);

}  // namespace tellora::reliability
