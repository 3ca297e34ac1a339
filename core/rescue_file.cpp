#include "rescue_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "directory_location.h"
#include "new_file.h"
#include "saving_names.h"

namespace tellora {

namespace fs = std::filesystem;

namespace {

// As many names as a rescue tries in one folder when the one it made is taken.
constexpr int MostRescueNames = 100;

// A variable that is set to an absolute path, as the XDG rules read them.
fs::path AbsoluteVariable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value != '/') return {};
  return value;
}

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

bool IsRescueFileName(std::string_view name, const fs::path& file) {
  const std::string start = file.filename().stem().string() + "-unsaved-";
  const std::string end = file.filename().extension().string();
  return name.size() > start.size() + end.size() && name.substr(0, start.size()) == start &&
         name.substr(name.size() - end.size()) == end;
}

std::vector<fs::path> RescueFolders() {
  std::vector<fs::path> folders;
  for (const fs::path& folder :
       {UserDataFolder(), AbsoluteVariable("HOME"), AbsoluteVariable("XDG_RUNTIME_DIR")})
    if (!folder.empty()) folders.push_back(folder);
  return folders;
}

FileDescriptor OpenPrivateFolder(const fs::path& folder) {
  FileDescriptor held = OpenFolder(folder);
  struct stat status {};
  if (!held.IsOpen()) return held;
  if (::fstat(held.Get(), &status) != 0) return FileDescriptor();
  if (status.st_uid != ::geteuid() || (status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    errno = EACCES;
    return FileDescriptor();
  }
  return held;
}

bool MayWriteIn(int folder) { return ::faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) == 0; }

int WriteRescueIn(FileSystem& fileSystem, int folder, const fs::path& folderPath,
                  const fs::path& file, std::time_t when, const Directory& directory,
                  fs::path& rescue) {
  RemoveLeftovers(fileSystem, folder,
                  [&](std::string_view target) { return IsRescueFileName(target, file); });
  const WrittenFile written =
      WriteNewFile(fileSystem, folder, RescueFileName(file, when, 1), directory, 0600, nullptr);
  if (written.Error != SaveError::None) return written.SystemError;
  int error = EEXIST;
  for (int attempt = 1; attempt <= MostRescueNames && error == EEXIST; ++attempt) {
    const std::string name = RescueFileName(file, when, attempt);
    error = fileSystem.RenameNew(folder, written.Name, name);
    if (error == 0) {
      // The file is there under its name; a second copy elsewhere would
      // not stand a power cut any better.
      fileSystem.SyncFolder(folder);
      rescue = fs::absolute(folderPath).lexically_normal() / name;
    }
  }
  if (error != 0) fileSystem.Remove(folder, written.Name);
  return error;
}

}  // namespace tellora
