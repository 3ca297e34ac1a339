#include "rescue_file.h"

#include <cstdlib>

#include "directory_location.h"

namespace tellora {

namespace fs = std::filesystem;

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

}  // namespace tellora
