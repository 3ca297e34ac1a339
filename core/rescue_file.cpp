#include "rescue_file.h"

#include <cstdlib>

#include "directory_location.h"
#include "file_location.h"
#include "new_file.h"

namespace tellora {

namespace fs = std::filesystem;

namespace {

// As many names as a rescue tries in one folder when the one it made is taken.
constexpr int MostRescueNames = 100;

}  // namespace

std::string RescueFileName(const fs::path& file, std::time_t when, int attempt) {
  std::tm local{};
  ::localtime_r(&when, &local);
  char made[32];
  std::strftime(made, sizeof made, "-unsaved-%Y%m%d-%H%M%S", &local);
  std::string name = file.filename().stem().string() + made;
  if (attempt > 1) name += "-" + std::to_string(attempt);
  return name + file.filename().extension().string();
}

std::vector<fs::path> RescueFolders(const fs::path& file) {
  std::vector<fs::path> folders = {file.parent_path().empty() ? fs::path(".") : file.parent_path()};
  if (fs::path data = UserDataFolder(); !data.empty()) folders.push_back(data);
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
    folders.push_back(home);
  return folders;
}

int WriteRescueIn(FileSystem& fileSystem, const fs::path& folder, const fs::path& file,
                  std::time_t when, const Directory& directory, fs::path& rescue) {
  const FileDescriptor held = OpenFolder(folder);
  if (!held.IsOpen()) return errno;
  const WrittenFile written =
      WriteNewFile(fileSystem, held.Get(), RescueFileName(file, when, 1), directory, 0600, nullptr);
  if (written.Error != SaveError::None) return written.SystemError;
  int error = EEXIST;
  for (int attempt = 1; attempt <= MostRescueNames && error == EEXIST; ++attempt) {
    const std::string name = RescueFileName(file, when, attempt);
    error = fileSystem.RenameNew(held.Get(), written.Name, name);
    if (error == 0) {
      // The file is there under its name; a second copy elsewhere would
      // not stand a power cut any better.
      fileSystem.SyncFolder(held.Get());
      rescue = fs::absolute(folder).lexically_normal() / name;
    }
  }
  if (error != 0) fileSystem.Remove(held.Get(), written.Name);
  return error;
}

}  // namespace tellora
