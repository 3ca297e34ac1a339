#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "directory.h"
#include "file_system.h"

namespace tellora {

// The file's name, in both programs' folders.
inline constexpr const char* DirectoryFileName = "TLRCARD.DAT";

// Whose reading rules a load follows. The text program keeps the persons
// read before the file ended; the windowed one creates Count persons, and
// the default person when the file gave none.
enum class LoadRules { TextMode, Windows };

// What a load found. Only a missing file, or one that was read, may be
// replaced at the end: one that could not be read keeps its contents.
enum class FileState { Missing, Read, Unreadable };

// ParseDirectory() reads a directory from the bytes of a file.
Directory ParseDirectory(std::string_view bytes, LoadRules rules);

// DirectoryBytes() is the file image of a directory: the count, high byte
// first, then every field followed by a byte 0.
std::string DirectoryBytes(const Directory& directory);

enum class SaveError {
  None,
  NotReadAtStart,  // the file could not be read when the program started
  ReadOnly,
  NotAFile,
  Create,
  Write,
  Sync,
  Close,
  Rename,
  FolderSync,
};

// The outcome of a save: what failed, the system's error and the file.
struct SaveResult {
  SaveError Error = SaveError::None;
  int SystemError = 0;
  std::string Path;

  bool Ok() const { return Error == SaveError::None; }
  // Message() says in one line what went wrong, for a person to read.
  std::string Message() const;
};

// TLRCARD.DAT at one path, loaded once at start and saved once at the end.
class DirectoryFile {
 public:
  DirectoryFile(std::filesystem::path path, LoadRules rules,
                FileSystem& fileSystem = PosixFileSystem::Instance());

  // Load() reads the whole directory, or gives the rules' directory for a
  // missing or unreadable file; State() tells which.
  Directory Load();
  FileState State() const { return state_; }
  int LoadError() const { return load_error_; }

  // Save() replaces the file with the directory: a new file beside it is
  // written, synced and renamed over it, so that on any failure the old
  // file stays whole.
  SaveResult Save(const Directory& directory);

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
  LoadRules rules_;
  FileSystem& file_system_;
  FileState state_ = FileState::Missing;
  int load_error_ = 0;
};

}  // namespace tellora
