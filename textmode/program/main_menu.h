#pragma once

#include "textmode/program/program_state.h"

namespace tellora::textmode {

// RunMainMenu() draws the main menu and runs exactly one of its commands
// (1 and 2 the sort orders, 3 add, 4 remove, 5 quit), or none on Esc.
// The caller saves the screen before and puts it back after.
void RunMainMenu(Program& program);

}  // namespace tellora::textmode
