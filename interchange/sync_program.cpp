/*
 * Works out where the sync program lies from tlrcard's own folder, then replaces the running
 * process with it. An unknown folder travels as an empty path, which the second step answers with
 * a message before any exec.
 */
#include "interchange/sync_program.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tellora::interchange {

std::filesystem::path SyncProgramPath(const std::filesystem::path& programFolder) {
  if (programFolder.empty()) return {};
  return (programFolder / TELLORA_SYNC_PROGRAM).lexically_normal();
}

std::string RunSyncProgram(const std::filesystem::path& program,
                           const std::filesystem::path& directoryFile,
                           const std::vector<std::string>& arguments) {
  if (program.empty())
    return "the sync's program cannot be found: the system does not say "
           "where tlrcard is";
  std::vector<std::string> line = {program.string(), directoryFile.string()};
  line.insert(line.end(), arguments.begin(), arguments.end());
  std::vector<char*> pointers;
  // Pointers are taken once the list is complete, since growing it could move the strings; execv
  // needs the closing null.
  for (std::string& argument : line) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  execv(pointers.front(), pointers.data());
  return program.string() + ": the sync's program cannot be started (" + std::strerror(errno) + ")";
}

}  // namespace tellora::interchange
