#pragma once

#include <filesystem>
#include <string>
#include <vector>

// tlrcard's sync is a program of its own, tlrcard-sync, so that the
// network's and XML's libraries are loaded for a sync alone: every other
// command, a mail program's query at each lookup among them, starts
// without them.
namespace tellora::interchange {

// SyncProgramPath() is where tlrcard-sync lies for a tlrcard in this
// folder, as installed and as built alike; empty when the folder is.
std::filesystem::path SyncProgramPath(const std::filesystem::path& programFolder);

// RunSyncProgram() puts the sync program in this process's place, with the
// directory file tlrcard chose and tlrcard's own arguments; it returns only
// when the program cannot be started, with why.
std::string RunSyncProgram(const std::filesystem::path& program,
                           const std::filesystem::path& directoryFile,
                           const std::vector<std::string>& arguments);

}  // namespace tellora::interchange
