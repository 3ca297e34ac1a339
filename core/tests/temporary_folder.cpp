/*
 * Gives tests a scratch folder that lives as long as its object, whole-file reads and writes in
 * binary, and a way to try an action without root's rights.
 */
#include "temporary_folder.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tellora::testing {

TemporaryFolder::TemporaryFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tellora-test-XXXXXX").string();
  // mkdtemp() fills in the six X in place, so path_ is taken from the pattern only after the call.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  // remove_all() needs the owner's rights on the folder to list and empty it, so they are added
  // back first.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool RunAsNobody(const std::function<bool()>& action) {
  pid_t child = ::fork();
  if (child == 0) {
    constexpr uid_t nobody = 65534;
    // The groups go first: once setresuid() has given up root, the process may no longer change
    // them.
    bool dropped = ::setgroups(0, nullptr) == 0 && ::setresgid(nobody, nobody, nobody) == 0 &&
                   ::setresuid(nobody, nobody, nobody) == 0;
    ::_exit(dropped && action() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child ended by a signal gives false, like one that exits with 1.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace tellora::testing
