#pragma once

#include "textmode/program/program_state.h"

namespace tellora::textmode {

// BrowseKey() reads one key of the name list and acts on it: the cursor
// keys move the highlight, a letter searches, Tab goes to the address,
// the extended keys reach CommandKey().
void BrowseKey(Program& program);

// MoveUp() and MoveDown() move the highlight by n persons, scrolling the
// pane only as far as needed; they stop at the ends.
void MoveUp(ProgramState& state, int n);
void MoveDown(ProgramState& state, int n);

}  // namespace tellora::textmode
