#include "tests/reliability/reliability_support.h"

#include <stdlib.h>

#include <array>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace tellora::reliability {

namespace fs = std::filesystem;

TemporaryFolder::TemporaryFolder() {
  std::string pattern = (fs::temp_directory_path() / "tellora-reliability-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  // Folders a test made unwritable must be opened up again to be emptied.
  for (auto it = fs::recursive_directory_iterator(path_, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    if (it->is_directory(ignored) && !it->is_symlink(ignored))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) throw std::runtime_error("could not write " + path.string());
}

fs::path TemporaryFileOf(const fs::path& file) { return file.string() + ".saving"; }

bool NewFileLeftBeside(const fs::path& file) {
  const std::string prefix = file.filename().string() + ".saving";
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(file.parent_path(), error)) {
    const std::string name = entry.path().filename().string();
    if (name == prefix || name.rfind(prefix + ".", 0) == 0) return true;
  }
  return false;
}

Directory FullDirectory(int count, std::uint32_t seed) {
  constexpr std::array<std::size_t, 6> capacities = {30, 30, 255, 38, 38, 255};
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> byte(1, 255);
  Directory directory(IndexBase::FromOne);
  for (int i = 0; i < count; ++i) {
    Person person;
    for (std::size_t f = 0; f < FileOrder.size(); ++f) {
      std::string& text = person.FieldText(FileOrder[f]);
      for (std::size_t n = 0; n < capacities[f]; ++n)
        text.push_back(static_cast<char>(byte(random)));
    }
    directory.Append(std::move(person));
  }
  return directory;
}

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
