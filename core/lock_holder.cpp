#include "lock_holder.h"

#include <pwd.h>
#include <sys/sysmacros.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace tellora {

namespace {

// The process that took a lock on the file, from the lines of /proc/locks:
// "1: FLOCK  ADVISORY  WRITE 4242 fd:01:1234567 0 EOF", the device's
// numbers in hexadecimal. A line with "->" is a lock still waited for.
pid_t LockingProcess(const struct stat& file) {
  std::ifstream locks("/proc/locks");
  for (std::string line; std::getline(locks, line);) {
    std::istringstream fields(line);
    std::string number, kind, advisory, access, place;
    long process = 0;
    if (!(fields >> number >> kind) || kind == "->" || kind != "FLOCK") continue;
    if (!(fields >> advisory >> access >> process >> place)) continue;
    unsigned int deviceMajor = 0, deviceMinor = 0;
    unsigned long long inode = 0;
    if (std::sscanf(place.c_str(), "%x:%x:%llu", &deviceMajor, &deviceMinor, &inode) != 3) continue;
    if (deviceMajor == major(file.st_dev) && deviceMinor == minor(file.st_dev) &&
        inode == file.st_ino && process > 0)
      return static_cast<pid_t>(process);
  }
  return 0;
}

// The name a process gave itself, and the user it runs as.
std::string ProcessWords(pid_t process) {
  const std::string folder = "/proc/" + std::to_string(process);
  std::string words = "process " + std::to_string(process);
  std::ifstream commandFile(folder + "/comm");
  if (std::string command; std::getline(commandFile, command) && !command.empty())
    words += " (" + command + ")";
  struct stat status {};
  if (::stat(folder.c_str(), &status) != 0) return words;
  const passwd* user = ::getpwuid(status.st_uid);
  return words + " of user " +
         (user != nullptr ? std::string(user->pw_name) : std::to_string(status.st_uid));
}

}  // namespace

std::string LockHolderOf(const struct stat& file) {
  const pid_t process = LockingProcess(file);
  return process > 0 ? ProcessWords(process) : "";
}

}  // namespace tellora
