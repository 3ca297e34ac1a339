#include "core/lock_holder.h"

#include <pwd.h>
#include <sys/sysmacros.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/printable_text.h"

namespace tellora {

namespace {

// C's streams, not C++'s: those would bring the C++ library's locales
// into tlrtext, which links that library in, at some 400 KB of memory.
struct ClosedFile {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using OpenFile = std::unique_ptr<std::FILE, ClosedFile>;

// A line of /proc/locks is its lock's: "1: FLOCK  ADVISORY  WRITE 4242
// fd:01:1234567 0 EOF", the device's numbers in hexadecimal. A line with
// "->" is a lock still waited for.
bool LocksTheFile(const char* line, const struct stat& file, long& process) {
  char kind[16], advisory[16], access[16];
  unsigned int deviceMajor = 0, deviceMinor = 0;
  unsigned long long inode = 0;
  if (std::sscanf(line, "%*s %15s %15s %15s %ld %x:%x:%llu", kind, advisory, access, &process,
                  &deviceMajor, &deviceMinor, &inode) != 7)
    return false;
  return std::strcmp(kind, "FLOCK") == 0 && deviceMajor == major(file.st_dev) &&
         deviceMinor == minor(file.st_dev) && inode == file.st_ino && process > 0;
}

// The process that took a lock on the file, as /proc/locks tells it.
pid_t LockingProcess(const struct stat& file) {
  const OpenFile locks(std::fopen("/proc/locks", "re"));
  if (!locks) return 0;
  char* line = nullptr;
  std::size_t room = 0;
  long process = 0;
  bool found = false;
  while (!found && ::getline(&line, &room, locks.get()) > 0)
    found = LocksTheFile(line, file, process);
  std::free(line);
  return found ? static_cast<pid_t>(process) : 0;
}

// The name a process gave itself, which anyone may choose for his own (a
// terminal's control codes too), and the user it runs as.
std::string ProcessWords(pid_t process) {
  const std::string folder = "/proc/" + std::to_string(process);
  std::string words = "process " + std::to_string(process);
  if (const OpenFile commandFile(std::fopen((folder + "/comm").c_str(), "re")); commandFile) {
    char command[64] = {};
    if (std::fgets(command, sizeof command, commandFile.get()) != nullptr) {
      command[std::strcspn(command, "\n")] = '\0';
      if (command[0] != '\0') words += " (" + Printable(command) + ")";
    }
  }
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
