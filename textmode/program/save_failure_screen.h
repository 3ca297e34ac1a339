#pragma once

#include "textmode/screen/text_screen.h"

namespace tellora::textmode {

// ShowSaveFailure() beeps and leaves the "could not write" message on a
// cleared screen with the cursor visible; the program then ends with 1.
void ShowSaveFailure(TextScreen& screen);

}  // namespace tellora::textmode
