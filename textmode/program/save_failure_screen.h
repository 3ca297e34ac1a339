#pragma once

#include <string>
#include <string_view>

#include "core/directory_file.h"
#include "textmode/screen/text_screen.h"

namespace tellora::textmode {

// SaveFailureText() is what the save failure screen says: its seven fixed
// lines, then what went wrong and where this session's directory is kept
// (or that nothing needed keeping), each line ended by "\n".
std::string SaveFailureText(const SaveResult& saved, const RescueResult& rescued);

// ShowSaveFailure() beeps and leaves the text on a cleared screen with the
// cursor visible; the program then ends with 1.
void ShowSaveFailure(TextScreen& screen, std::string_view text);

}  // namespace tellora::textmode
