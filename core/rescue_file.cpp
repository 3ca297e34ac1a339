#include "core/rescue_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "core/dated_file.h"
#include "core/directory_location.h"
#include "core/new_file.h"
#include "core/saving_names.h"

namespace tellora {

namespace fs = std::filesystem;

namespace {

// A variable that is set to an absolute path, as the XDG rules read them.
fs::path AbsoluteVariable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value != '/') return {};
  return value;
}

}  // namespace

std::string RescueFileName(const fs::path& file, std::time_t when, int attempt) {
  return DatedFileName(file, "unsaved", when, attempt, file.filename().extension().string());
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
  return NameNewFile(
      fileSystem, folder, folderPath, written.Name,
      [&](int attempt) { return RescueFileName(file, when, attempt); }, rescue);
}

}  // namespace tellora
