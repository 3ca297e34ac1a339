#include "core/saving_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "core/file_location.h"

namespace tellora {

namespace {

// A random number that no one else can guess.
std::uint64_t RandomNumber() {
  std::uint64_t number = 0;
  if (::getrandom(&number, sizeof number, GRND_NONBLOCK) == sizeof number) return number;
  // Early in the system's start the pool may not be ready; then the clock.
  static std::atomic<std::uint64_t> counter{0};
  return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) *
             0x9E3779B97F4A7C15u +
         counter++;
}

constexpr const char* SavingInfix = ".saving";

// The part after "<name>.saving." that a save makes: its process, a "-"
// and a number of at most 16 hexadecimal digits (an earlier save's count
// is one in decimal). Gives the process, or 0 for any other name.
pid_t ProcessOfSavingName(std::string_view rest) {
  const std::size_t dash = rest.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash > 10) return 0;
  const std::string_view process = rest.substr(0, dash);
  const std::string_view number = rest.substr(dash + 1);
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  auto isHex = [&](char c) { return isDigit(c) || (c >= 'a' && c <= 'f'); };
  if (!std::all_of(process.begin(), process.end(), isDigit) || number.empty() ||
      number.size() > 16 || !std::all_of(number.begin(), number.end(), isHex))
    return 0;
  return static_cast<pid_t>(std::stol(std::string(process)));
}

// A save that is still running: its process is alive (and not this one,
// whose saves run one at a time), or something holds its file's lock.
bool SaveStillRunning(pid_t process, int folder, const std::string& name) {
  if (process > 0 && process != ::getpid() && (::kill(process, 0) == 0 || errno != ESRCH))
    return true;
  const FileDescriptor file = OpenToRead(folder, name);
  return !file.IsOpen() || ::flock(file.Get(), LOCK_EX | LOCK_NB) != 0;
}

// A leftover is a new file of a save that has ended without renaming it:
// a plain file of this user, under a name that a save of an accepted
// target makes: "<target>.saving" (an earlier version's) or
// "<target>.saving.<process>-<n>".
bool IsLeftover(int folder, const std::string& name,
                const std::function<bool(std::string_view)>& isTarget) {
  const std::size_t infix = name.rfind(SavingInfix);
  if (infix == std::string::npos || !isTarget(std::string_view(name).substr(0, infix)))
    return false;
  const std::string_view rest = std::string_view(name).substr(infix + std::strlen(SavingInfix));
  pid_t process = 0;
  if (!rest.empty()) {
    if (rest.front() != '.') return false;
    process = ProcessOfSavingName(rest.substr(1));
    if (process == 0) return false;
  }
  struct stat status {};
  if (::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (!S_ISREG(status.st_mode) || status.st_uid != ::geteuid()) return false;
  return !SaveStillRunning(process, folder, name);
}

}  // namespace

std::string SavingName(const std::string& target) {
  char random[17];
  std::snprintf(random, sizeof random, "%016llx", static_cast<unsigned long long>(RandomNumber()));
  return target + SavingInfix + "." + std::to_string(::getpid()) + "-" + random;
}

void RemoveLeftovers(FileSystem& fileSystem, int folder, const std::string& target) {
  RemoveLeftovers(fileSystem, folder, [&](std::string_view name) { return name == target; });
}

void RemoveLeftovers(FileSystem& fileSystem, int folder,
                     const std::function<bool(std::string_view)>& isTarget) {
  DIR* listing = nullptr;
  int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) listing = ::fdopendir(fd);
  if (listing == nullptr) {
    if (fd >= 0) ::close(fd);
    return;  // a folder that cannot be listed keeps its leftovers
  }
  std::vector<std::string> leftovers;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (IsLeftover(folder, name, isTarget)) leftovers.push_back(name);
  }
  ::closedir(listing);
  for (const std::string& name : leftovers) fileSystem.Remove(folder, name);
}

}  // namespace tellora
