#include "interchange/kept_aside.h"

#include <cerrno>

#include "core/directory_location.h"
#include "core/file_location.h"
#include "core/new_file.h"

namespace tellora::interchange {

namespace fs = std::filesystem;

namespace {

// As many names as are tried in one folder when the one made is taken.
constexpr int MostNames = 100;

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
  int error = EEXIST;
  for (int attempt = 1; attempt <= MostNames && error == EEXIST; ++attempt) {
    const std::string name = KeptAsideFileName(directoryFile, when, attempt);
    error = fileSystem.RenameNew(held.Get(), written.Name, name);
    if (error == 0) {
      fileSystem.SyncFolder(held.Get());
      kept = fs::absolute(folder).lexically_normal() / name;
    }
  }
  if (error != 0) fileSystem.Remove(held.Get(), written.Name);
  return error;
}

}  // namespace

std::string KeptAsideFileName(const fs::path& directoryFile, std::time_t when, int attempt) {
  std::tm local{};
  ::localtime_r(&when, &local);
  char made[32];
  std::strftime(made, sizeof made, "-kept-aside-%Y%m%d-%H%M%S", &local);
  std::string name = directoryFile.filename().stem().string() + made;
  if (attempt > 1) name += "-" + std::to_string(attempt);
  return name + ".vcf";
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
