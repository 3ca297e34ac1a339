#pragma once

#include "textmode/program/program_state.h"

namespace tellora::textmode {

// NextField() is Tab: list, address, telephone, e-mail, comments, list.
void NextField(ProgramState& state);

// BringIntoView() scrolls the pane only as far as needed to show Selected:
// a person above the top row becomes the top row, one below the bottom
// row the bottom row.
void BringIntoView(ProgramState& state);

// CommandKey() acts on the scan code of an extended key, in the name list
// and the detail fields alike: F10, Ins, Del and F1 open their popups,
// Alt-X asks to quit; others do nothing.
void CommandKey(Program& program, int code);

}  // namespace tellora::textmode
