#include "interchange/kept_aside.h"

#include <cerrno>

#include "core/dated_file.h"
#include "core/directory_location.h"
#include "core/file_location.h"
#include "core/new_file.h"

namespace tellora::interchange {

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> KeptAsideFolders(const fs::path& directoryFile) {
  std::vector<fs::path> folders = {
      directoryFile.parent_path().empty() ? fs::path(".") : directoryFile.parent_path()};
  if (fs::path data = UserDataFolder(); !data.empty()) folders.push_back(data);
  return folders;
}

// Writes the cards into one folder under the first free name; 0 and the
// file's path, or the errno value of the failure.
int KeepAsideIn(FileSystem& fileSystem, const fs::path& folder, const fs::path& directoryFile,
                std::time_t when, const std::vector<std::string>& cards, fs::path& kept) {
  const FileDescriptor held = OpenFolder(folder);
  if (!held.IsOpen()) return errno;
  const WrittenFile written =
      WriteNewBytes(fileSystem, held.Get(), KeptAsideFileName(directoryFile, when, 1), cards, 0600);
  if (written.Error != SaveError::None) return written.SystemError;
  return NameNewFile(
      fileSystem, held.Get(), folder, written.Name,
      [&](int attempt) { return KeptAsideFileName(directoryFile, when, attempt); }, kept);
}

}  // namespace

std::string KeptAsideFileName(const fs::path& directoryFile, std::time_t when, int attempt) {
  return DatedFileName(directoryFile, "kept-aside", when, attempt, ".vcf");
}

KeptAsideFile KeepAside(const fs::path& directoryFile, const std::vector<std::string>& cards,
                        FileSystem& fileSystem) {
  const std::time_t now = std::time(nullptr);
  KeptAsideFile file;
  for (const fs::path& folder : KeptAsideFolders(directoryFile)) {
    if (folder == UserDataFolder()) MakeUserDataFolder();
    file.SystemError = KeepAsideIn(fileSystem, folder, directoryFile, now, cards, file.Path);
    if (file.SystemError == 0) return file;
  }
  return file;
}

KeptAsideFile KeepAside(const fs::path& directoryFile, std::string_view cards,
                        FileSystem& fileSystem) {
  return KeepAside(directoryFile, std::vector<std::string>{std::string(cards)}, fileSystem);
}

}  // namespace tellora::interchange
