#include "tests/reliability/reliability_support.h"

namespace tellora::reliability {

namespace fs = std::filesystem;

fs::path TemporaryFileOf(const fs::path& file) { return file.string() + ".saving"; }

Directory SmallDirectory(int count, const std::string& tag) {
  Directory directory(IndexBase::FromOne);
  for (int i = 0; i < count; ++i) {
    std::string n = std::to_string(i);
    directory.Append(Person{tag + "Surname" + n, tag + "First" + n, "1 " + tag + " Road\r\nTown",
                            "0123 " + n, tag + n + "@example.org", "note " + n});
  }
  return directory;
}

}  // namespace tellora::reliability
