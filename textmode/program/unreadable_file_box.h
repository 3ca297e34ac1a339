#pragma once

#include <filesystem>

#include "textmode/screen/text_screen.h"

namespace tellora::textmode {

// ShowUnreadableFile() tells, over the main screen and until a key, that
// the directory file is there but could not be read, why (a folder, not a
// plain file, or the system's error), that it will be kept as it is, and
// which folder this session's changes will go to (or that none could take
// them now, for an empty one); then puts the screen back.
void ShowUnreadableFile(TextScreen& screen, const std::filesystem::path& file, int systemError,
                        const std::filesystem::path& changesGoTo);

}  // namespace tellora::textmode
