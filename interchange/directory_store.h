#pragma once

#include <string>

#include "core/directory_file.h"

// How tlrcard loads and saves the core's directory file.
namespace tellora::interchange {

struct LoadedDirectory {
  Directory Persons;
  bool Exists = false;
  std::string Problem;  // why an existing file could not be read, or ""
};

// LoadDirectory() reads the file by the text program's rules.
LoadedDirectory LoadDirectory(DirectoryFile& file);

// SaveDirectory() replaces the file through the core's safe save; "" when
// it was saved, else what went wrong.
std::string SaveDirectory(DirectoryFile& file, const Directory& directory);

}  // namespace tellora::interchange
