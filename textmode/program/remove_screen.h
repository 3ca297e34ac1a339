#pragma once

#include "textmode/program/program_state.h"

namespace tellora::textmode {

// RemovePerson() asks "Are you sure?" and on Y takes the highlighted person
// out, keeping the highlight's number (moving up at the end of the list);
// with an empty directory it does nothing.
void RemovePerson(Program& program);

}  // namespace tellora::textmode
