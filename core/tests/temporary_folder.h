#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace tellora::testing {

// A fresh folder under the system's temporary folder, removed afterwards.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// ReadFile() gives the bytes of a file; WriteFile() replaces them.
std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

// RunAsNobody() runs `action` in a child process with the user and group
// 65534 and no supplementary groups, and is true when it returned true.
// The tests run as root, whom the system lets write anything.
bool RunAsNobody(const std::function<bool()>& action);

}  // namespace tellora::testing
