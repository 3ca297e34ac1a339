#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <optional>

#include "core/dated_file.h"
#include "core/directory.h"
#include "core/directory_file_name.h"
#include "core/directory_image.h"
#include "core/file_location.h"
#include "core/file_system.h"
#include "core/save_result.h"

namespace tellora {

// What a load found. Only a missing file, or one that was read, may be
// replaced at the end: one that could not be read keeps its contents.
enum class FileState { Missing, Read, Unreadable };

// The outcome of a load: the directory (the rules' own for a file missing
// or unreadable), what was found, the system's error when the file could
// not be read, and which file was read.
struct LoadResult {
  tellora::Directory Directory;
  FileState State = FileState::Missing;
  int SystemError = 0;
  FileIdentity Identity;  // when State is Read
};

// Whether a save may replace a file that changed since it was read.
enum class WhenChanged { Refuse, Replace };

// TLRCARD.DAT at one path, loaded once at start and saved once at the end.
class DirectoryFile {
 public:
  DirectoryFile(std::filesystem::path path, LoadRules rules,
                FileSystem& fileSystem = PosixFileSystem::Instance());

  // Load() reads the whole directory, without waiting on anything that is
  // not a plain file, and remembers which file it read, what it held and
  // the folder it is in (held open for a rescue).
  [[nodiscard]] LoadResult Load();

  // Save() replaces the file with the directory: a new file beside it is
  // written, synced and renamed over it, so that on any failure the old
  // file stays whole. It replaces only the file that was read, unchanged,
  // or creates one only where none was found (unless told to Replace, which
  // still writes only where the load found the file), and holds the file
  // locked meanwhile, so that two programs' saves never cross. It writes
  // nothing, and succeeds, when the file already holds these very bytes,
  // or when another program saved the file since and no person changed.
  [[nodiscard]] SaveResult Save(const Directory& directory,
                                WhenChanged whenChanged = WhenChanged::Refuse);

  // Rescue() keeps a directory that could not go to the file in a dated
  // file of its own, in the same format and by the same safe writer, as
  // WriteDatedFile() writes it. Nothing is written when no person changed
  // since the load.
  [[nodiscard]] RescueResult Rescue(const Directory& directory);

  // WriteDatedFile() writes a new file of its own, readable by the user
  // alone and synced, under a dated name of the file's that replaces
  // nothing: in the first of the places RescueFolder() tells of that
  // takes it, never in a folder that a name was looked up for again.
  [[nodiscard]] DatedFileWritten WriteDatedFile(const DatedFile& dated);

  // RescueFolder() is where a rescue file would go now: the folder the
  // load found the file in, when its name still leads there, else the
  // first of RescueFolders() that is the user's own and that the user may
  // write in (the data folder also when it is yet to be made); empty when
  // there is none.
  [[nodiscard]] std::filesystem::path RescueFolder() const;

  const std::filesystem::path& Path() const { return path_; }

 private:
  // HoldsWhatWasRead() tells whether the file found at the name is the one
  // the load read (or the last save wrote), holding the same bytes; where
  // there was none, whether there is still none.
  bool HoldsWhatWasRead(const struct FoundFile& found) const;
  // NothingToWrite() tells whether a save of a directory (whose persons
  // have the digest `persons`) may leave the file found as it is: it holds
  // the bytes the save would write, or it is another program's newer file
  // and no person changed since the load.
  bool NothingToWrite(const Directory& directory, std::uint64_t persons,
                      const struct FoundFile& found, bool same) const;
  // BesideFolderReached() tells whether the file's path still leads to the
  // folder the load holds open.
  bool BesideFolderReached() const;
  std::filesystem::path BesideFolderPath() const;
  // Replace() puts a new file with the directory in place of the one
  // found at the location (steps 7 to 9 of the save).
  SaveResult Replace(const FileLocation& location, const struct FoundFile& found,
                     const Directory& directory, SaveResult result);
  // FinishUnwritten() ends a save that writes nothing.
  SaveResult FinishUnwritten(int folder, SaveResult result);

  std::filesystem::path path_;
  LoadRules rules_;
  FileSystem& file_system_;
  FileState state_ = FileState::Missing;
  int load_error_ = 0;
  // Where the load found the name (a file or none); nothing before a load.
  std::optional<FilePlace> loaded_at_;
  // The folder the load found the name in, held open for a rescue.
  FileDescriptor folder_;
  // The file the load read, or the last save wrote, and the digest of
  // every byte it held.
  FileIdentity read_;
  std::uint64_t read_bytes_ = 0;
  // False after a save whose folder could not be flushed.
  bool folder_synced_ = true;
  // A digest of the persons of that file; nothing before a load.
  std::optional<std::uint64_t> read_persons_;
};

}  // namespace tellora
