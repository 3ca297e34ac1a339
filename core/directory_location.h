#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tellora {

// The environment variable that names the directory file for every program.
inline constexpr const char* DirectoryFileVariable = "TELLORA_FILE";

// The three programs, each with its own place for the file when nothing
// names one.
enum class Program { Text, Windowed, Card };

// UserDataFolder() is the user's own folder for Tellora's files:
// $XDG_DATA_HOME/tellora, else ~/.local/share/tellora; empty when neither
// the variable nor a home folder is known.
std::filesystem::path UserDataFolder();

// MakeUserDataFolder() makes the user's data folder, and the folders above
// it, when missing, each readable by the user alone and without following
// a link that another user may have put on the way (MakeFolders()).
// Returns 0 or the errno value of the failure.
int MakeUserDataFolder();

// RunningProgramFolder() is the folder of the running program's own file,
// links resolved; empty when the system does not say.
std::filesystem::path RunningProgramFolder();

// IsInstalledProgram() tells whether a program in this folder is an
// installed one: in a system folder (under /usr, /opt, /bin or /sbin), or
// in the bin folder of an installed tree, with share/doc/tellora beside it;
// never one in the build folder it was built in (a CMakeCache.txt beside).
bool IsInstalledProgram(const std::filesystem::path& programFolder);

// DirectoryPath() is the one rule of where a program keeps TLRCARD.DAT:
// the FILE argument; else $TELLORA_FILE; else, for tlrtext and tlrcard, a
// TLRCARD.DAT in the current folder when there is one; else, for an
// installed program, TLRCARD.DAT in the user's data folder; else its own
// place: tlrtext's and tlrcard's is the current folder, tlrgui's its own
// folder (the data folder when its user may not write there).
std::filesystem::path DirectoryPath(Program program, const std::optional<std::string>& fileArgument,
                                    const std::filesystem::path& programFolder);

// DirectoryRule() is that rule in words, for a program's help.
std::string_view DirectoryRule(Program program);

// MakeFolderFor() makes the user's data folder when `file` is to be kept
// in it, before the file is read, so that its first save has a folder to
// go to; 0, or the errno value of the failure.
int MakeFolderFor(const std::filesystem::path& file);

}  // namespace tellora
