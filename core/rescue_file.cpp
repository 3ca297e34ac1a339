/*
 * Names rescue files, lists the folders to try for them and checks such a folder. The checks ask
 * the held descriptor, not the path, so they speak of the very folder that was opened.
 */
#include "core/rescue_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "core/dated_file.h"
#include "core/directory_location.h"

namespace tellora {

namespace fs = std::filesystem;

namespace {

// A variable that is set to an absolute path, as the XDG rules read them.
fs::path AbsoluteVariable(const char* name) {
  const char* value = std::getenv(name);
  // Unset, empty and relative values all give an empty path, which RescueFolders() leaves out.
  if (value == nullptr || *value != '/') return {};
  return value;
}

}  // namespace

std::string RescueFileName(const fs::path& file, std::time_t when, int attempt) {
  return DatedFileName(file, RescueWord, when, attempt, file.filename().extension().string());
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
  // Mode 0755 passes, 0770 does not; a folder of root's is refused too unless the user is root.
  if (status.st_uid != ::geteuid() || (status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    errno = EACCES;
    return FileDescriptor();
  }
  return held;
}

// A new name needs both write and search permission, judged by the effective user as the creation
// itself is.
bool MayWriteIn(int folder) { return ::faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) == 0; }

}  // namespace tellora
