#pragma once

#include "textmode/program/program_state.h"

namespace tellora::textmode {

// LetterSearch() highlights the first person whose sort field starts with
// the letter ch (either case) and brings it into view; when there is none
// it shows the not-found box with a beep for three seconds. Needs Count > 0.
void LetterSearch(Program& program, int ch);

// ShowNotFound() is the blinking "** NONE FOUND **" box, put back after
// three seconds; keys typed meanwhile stay queued.
void ShowNotFound(TextScreen& screen);

}  // namespace tellora::textmode
