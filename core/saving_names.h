#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/file_system.h"

namespace tellora {

// SavingName() is a new name for a new file that is to replace `target`:
// the target's name, ".saving.", this process and a random part, a name
// that no other save can guess or block.
std::string SavingName(const std::string& target);

// RemoveLeftovers() removes from the folder what killed or failed saves of
// `target` left there, and nothing else: plain files of this user under a
// name that a save of that target makes, whose save has ended.
void RemoveLeftovers(FileSystem& fileSystem, int folder, const std::string& target);

// The same for every target whose name `isTarget` accepts.
void RemoveLeftovers(FileSystem& fileSystem, int folder,
                     const std::function<bool(std::string_view)>& isTarget);

}  // namespace tellora
