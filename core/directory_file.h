#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "directory.h"
#include "file_location.h"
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

// The outcome of a load: the directory (the rules' own for a file missing
// or unreadable), what was found, the system's error when the file could
// not be read, and which file was read.
struct LoadResult {
  tellora::Directory Directory;
  FileState State = FileState::Missing;
  int SystemError = 0;
  FileIdentity Identity;  // when State is Read
};

enum class SaveError {
  None,
  NotReadAtStart,  // the file could not be read when the program started
  LinkNotFollowed,
  Changed,    // another file, or this one changed, since it was read
  Elsewhere,  // the name leads to another folder or name than at the load
  InUse,      // another program held the file locked all the time allowed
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
  // Cause() says in a few words what went wrong.
  std::string Cause() const;
  // Message() says in one line what went wrong and with which file.
  std::string Message() const;
};

// Where a rescue kept a directory that could not go to its file, or why
// it could keep it nowhere.
struct RescueResult {
  // False when no person changed since the load, the order aside: then
  // nothing is lost and no rescue file is made.
  bool Needed = true;
  std::filesystem::path Path;  // the rescue file, once written
  int SystemError = 0;         // why the last place failed, when none was written

  bool Kept() const { return !Path.empty(); }
};

// Whether a save may replace a file that changed since it was read.
enum class WhenChanged { Refuse, Replace };

// TLRCARD.DAT at one path, loaded once at start and saved once at the end.
class DirectoryFile {
 public:
  DirectoryFile(std::filesystem::path path, LoadRules rules,
                FileSystem& fileSystem = PosixFileSystem::Instance());

  // Load() reads the whole directory, without waiting on anything that is
  // not a plain file, and remembers which file it read.
  [[nodiscard]] LoadResult Load();

  // Save() replaces the file with the directory: a new file beside it is
  // written, synced and renamed over it, so that on any failure the old
  // file stays whole. It replaces only the file that was read, unchanged,
  // or creates one only where none was found (unless told to Replace, which
  // still writes only where the load found the file), and holds the file
  // locked meanwhile, so that two programs' saves never cross.
  [[nodiscard]] SaveResult Save(const Directory& directory,
                                WhenChanged whenChanged = WhenChanged::Refuse);

  // Rescue() keeps a directory that could not go to the file in a new
  // file of its own, in the same format and by the same safe writer, that
  // never replaces anything: beside the file if it can, else in the
  // user's data folder, else in the home folder; readable by the user
  // alone. Nothing is written when no person changed since the load.
  [[nodiscard]] RescueResult Rescue(const Directory& directory);

  const std::filesystem::path& Path() const { return path_; }

 private:
  // MayReplace() tells whether the file now at the name is the one read.
  bool MayReplace(bool exists, const struct stat& status) const;

  std::filesystem::path path_;
  LoadRules rules_;
  FileSystem& file_system_;
  FileState state_ = FileState::Missing;
  int load_error_ = 0;
  // Where the load found the name (a file or none); nothing before a load.
  std::optional<FilePlace> loaded_at_;
  // The file the load read, or the last save wrote.
  FileIdentity read_;
  // A digest of the persons of that file; nothing before a load.
  std::optional<std::uint64_t> read_persons_;
};

}  // namespace tellora
