#include "core/dated_file.h"

#include <cerrno>

namespace tellora {

namespace fs = std::filesystem;

namespace {

// As many names as are tried in one folder when the first is taken.
constexpr int MostNames = 100;

}  // namespace

std::string DatedFileName(const fs::path& file, std::string_view what, std::time_t when,
                          int attempt, std::string_view extension) {
  std::tm local{};
  ::localtime_r(&when, &local);
  char made[32];
  std::strftime(made, sizeof made, "-%Y%m%d-%H%M%S", &local);
  std::string name = file.filename().stem().string() + "-" + std::string(what) + made;
  if (attempt > 1) name += "-" + std::to_string(attempt);
  return name + std::string(extension);
}

int NameNewFile(FileSystem& fileSystem, int folder, const fs::path& folderPath,
                const std::string& written, const std::function<std::string(int)>& nameOf,
                fs::path& named) {
  int error = EEXIST;
  for (int attempt = 1; attempt <= MostNames && error == EEXIST; ++attempt) {
    const std::string name = nameOf(attempt);
    error = fileSystem.RenameNew(folder, written, name);
    if (error == 0) {
      // The file is there under its name; a second copy elsewhere would
      // not stand a power cut any better.
      fileSystem.SyncFolder(folder);
      named = fs::absolute(folderPath).lexically_normal() / name;
    }
  }
  if (error != 0) fileSystem.Remove(folder, written);
  return error;
}

}  // namespace tellora
