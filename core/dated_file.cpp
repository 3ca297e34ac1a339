#include "core/dated_file.h"

#include <cerrno>
#include <functional>

#include "core/saving_names.h"

namespace tellora {

namespace fs = std::filesystem;

namespace {

// As many names as are tried in one folder when the first is taken.
constexpr int MostNames = 100;

// Gives `made`, a file just made in the folder held open as `folder` and
// named `folderPath`, the first of nameOf(1), nameOf(2), ... that is free,
// replacing nothing, and syncs the folder; where none is free it removes
// the file. Returns 0 and the file's path in `named`, or the errno value
// of the failure.
int NameNewFile(FileSystem& fileSystem, int folder, const fs::path& folderPath,
                const std::string& made, const std::function<std::string(int)>& nameOf,
                fs::path& named) {
  int error = EEXIST;
  for (int attempt = 1; attempt <= MostNames && error == EEXIST; ++attempt) {
    const std::string name = nameOf(attempt);
    error = fileSystem.RenameNew(folder, made, name);
    if (error == 0) {
      // The file is there under its name; a second copy elsewhere would
      // not stand a power cut any better.
      fileSystem.SyncFolder(folder);
      named = fs::absolute(folderPath).lexically_normal() / name;
    }
  }
  if (error != 0) fileSystem.Remove(folder, made);
  return error;
}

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

bool IsDatedFileName(std::string_view name, const fs::path& file, std::string_view what,
                     std::string_view extension) {
  const std::string start = file.filename().stem().string() + "-" + std::string(what) + "-";
  return name.size() > start.size() + extension.size() && name.starts_with(start) &&
         name.ends_with(extension);
}

int WriteDatedFileIn(FileSystem& fileSystem, int folder, const fs::path& folderPath,
                     const fs::path& file, std::time_t when, const DatedFile& dated,
                     fs::path& written) {
  RemoveLeftovers(fileSystem, folder, [&](std::string_view target) {
    return IsDatedFileName(target, file, dated.What, dated.Extension);
  });
  auto nameOf = [&](int attempt) {
    return DatedFileName(file, dated.What, when, attempt, dated.Extension);
  };
  const WrittenFile made = WriteNewContent(fileSystem, folder, nameOf(1), dated.Content, 0600);
  if (made.Error != SaveError::None) return made.SystemError;
  return NameNewFile(fileSystem, folder, folderPath, made.Name, nameOf, written);
}

}  // namespace tellora
