#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tellora {

// The environment variable that names the directory file for every program.
inline constexpr const char* DirectoryFileVariable = "TELLORA_FILE";

// UserDataFolder() is the user's own folder for Tellora's files:
// $XDG_DATA_HOME/tellora, else ~/.local/share/tellora; empty when neither
// the variable nor a home folder is known.
std::filesystem::path UserDataFolder();

// MakeUserDataFolder() makes the user's data folder, and the folders above
// it, when missing, each readable by the user alone and without following
// a link that another user may have put on the way (MakeFolders()).
// Returns 0 or the errno value of the failure.
int MakeUserDataFolder();

// TextDirectoryPath() is where the text program and the command-line tools
// keep TLRCARD.DAT: the FILE argument when given, else $TELLORA_FILE, else
// the current folder.
std::filesystem::path TextDirectoryPath(const std::optional<std::string>& fileArgument);

// WindowedDirectoryPath() is where the windowed program keeps TLRCARD.DAT:
// the FILE argument, else $TELLORA_FILE, else beside its executable, unless
// the user may not write that folder (an installed program): then in the
// user's data folder.
std::filesystem::path WindowedDirectoryPath(const std::optional<std::string>& fileArgument,
                                            const std::filesystem::path& executableFolder);

}  // namespace tellora
