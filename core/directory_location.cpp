/*
 * Settles where a program's directory file lives and makes the folder that file may need.
 * DirectoryPath() tries its sources from the most explicit to the least and returns at the first
 * that answers, asking UserDataFolder() and IsInstalledProgram() only in the later steps. Nothing
 * is cached: the environment and the file system are read afresh on each call. An empty data
 * folder means that none is known, and it is tested for before a name is appended to it.
 */
#include "core/directory_location.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <iterator>

#include "core/directory_file_name.h"
#include "core/file_location.h"

namespace tellora {

namespace fs = std::filesystem;

namespace {

// A variable that is set and not empty, as the XDG rules read them.
std::optional<std::string> Variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

// The password database serves only when HOME is unset or empty. getpwuid() returns static storage
// that a later call may overwrite, so the folder is copied into a path at once.
fs::path HomeFolder() {
  if (std::optional<std::string> home = Variable("HOME")) return *home;
  const passwd* user = ::getpwuid(::getuid());
  return user != nullptr && user->pw_dir != nullptr ? fs::path(user->pw_dir) : fs::path();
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
  // An unknown data folder is reported as ENOENT, since MakeFolders() would find no names in an
  // empty path and return 0.
  return folder.empty() ? ENOENT : MakeFolders(folder);
}

fs::path RunningProgramFolder() {
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::path() : program.parent_path();
}

bool IsInstalledProgram(const fs::path& programFolder) {
  const fs::path folder = programFolder.lexically_normal();
  // "/" has no part after the root, so std::next() below would give the end iterator, which must
  // not be dereferenced.
  if (!folder.is_absolute() || folder == folder.root_path()) return false;
  // A build folder, wherever the checkout is (/opt/src/tellora/build/bin).
  std::error_code error;
  // Tested before the top folder, or a build tree under /opt would pass as installed.
  if (fs::exists(folder.parent_path() / "CMakeCache.txt", error)) return false;
  const fs::path top = *std::next(folder.begin());  // the part after "/"
  if (top == "usr" || top == "opt" || top == "bin" || top == "sbin") return true;
  // make install with a PREFIX of the user's own, such as ~/.local.
  return folder.filename() == "bin" &&
         fs::is_directory(folder.parent_path() / "share" / "doc" / "tellora", error);
}

fs::path DirectoryPath(Program program, const std::optional<std::string>& fileArgument,
                       const fs::path& programFolder) {
  if (fileArgument) return fs::path(*fileArgument);
  if (std::optional<std::string> named = Variable(DirectoryFileVariable)) return fs::path(*named);
  const fs::path here(DirectoryFileName);
  std::error_code error;
  // symlink_status() does not follow a link, so even one whose target is missing counts as a file
  // here.
  if (program != Program::Windowed && fs::exists(fs::symlink_status(here, error))) return here;
  const fs::path data = UserDataFolder();
  if (IsInstalledProgram(programFolder)) return data.empty() ? here : data / DirectoryFileName;
  if (program != Program::Windowed) return here;
  if (::access(programFolder.c_str(), W_OK) == 0 || data.empty())
    return programFolder / DirectoryFileName;
  return data / DirectoryFileName;
}

std::string_view DirectoryRule(Program program) {
  if (program == Program::Windowed)
    return R"(The directory file is FILE when given, else the one $TELLORA_FILE names.
Otherwise an installed tlrgui keeps it in $XDG_DATA_HOME/tellora (by default
~/.local/share/tellora), and one run where it was built beside itself (in
that data folder when its user may not write there).
)";
  return R"(The directory file is FILE when given, else the one $TELLORA_FILE names,
else TLRCARD.DAT in the current folder when there is one. Otherwise an
installed program keeps it in $XDG_DATA_HOME/tellora (by default
~/.local/share/tellora), and one run where it was built in the current
folder.
)";
}

int MakeFolderFor(const fs::path& file) {
  const fs::path data = UserDataFolder();
  // The comparison is of path text alone; for a file kept anywhere else nothing is made and the
  // result is 0.
  return !data.empty() && file.parent_path() == data ? MakeUserDataFolder() : 0;
}

}  // namespace tellora
