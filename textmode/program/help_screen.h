#pragma once

#include "textmode/program/program_state.h"

namespace tellora::textmode {

// ShowHelp() draws the help screen and waits for any key, which it takes
// whole, so nothing of it reaches the main screen.
void ShowHelp(Program& program);

}  // namespace tellora::textmode
