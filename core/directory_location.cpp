#include "directory_location.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "directory_file_name.h"
#include "file_location.h"

namespace tellora {

namespace fs = std::filesystem;

namespace {

// A variable that is set and not empty, as the XDG rules read them.
std::optional<std::string> Variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

fs::path HomeFolder() {
  if (std::optional<std::string> home = Variable("HOME")) return *home;
  const passwd* user = ::getpwuid(::getuid());
  return user != nullptr && user->pw_dir != nullptr ? fs::path(user->pw_dir) : fs::path();
}

std::optional<fs::path> NamedPath(const std::optional<std::string>& fileArgument) {
  if (fileArgument) return fs::path(*fileArgument);
  if (std::optional<std::string> named = Variable(DirectoryFileVariable)) return fs::path(*named);
  return std::nullopt;
}

}  // namespace

fs::path UserDataFolder() {
  // The XDG rules take only an absolute path from the variable.
  std::optional<std::string> data = Variable("XDG_DATA_HOME");
  if (data && fs::path(*data).is_absolute()) return fs::path(*data) / "tellora";
  fs::path home = HomeFolder();
  return home.empty() ? fs::path() : home / ".local" / "share" / "tellora";
}

int MakeUserDataFolder() {
  const fs::path folder = UserDataFolder();
  return folder.empty() ? ENOENT : MakeFolders(folder);
}

fs::path TextDirectoryPath(const std::optional<std::string>& fileArgument) {
  return NamedPath(fileArgument).value_or(fs::path(DirectoryFileName));
}

fs::path WindowedDirectoryPath(const std::optional<std::string>& fileArgument,
                               const fs::path& executableFolder) {
  if (std::optional<fs::path> named = NamedPath(fileArgument)) return *named;
  if (::access(executableFolder.c_str(), W_OK) == 0 || UserDataFolder().empty())
    return executableFolder / DirectoryFileName;
  return UserDataFolder() / DirectoryFileName;
}

}  // namespace tellora
