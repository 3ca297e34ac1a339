#pragma once

#include <string_view>

#include "textmode/screen/text_screen.h"

namespace tellora::textmode {

// DrawMainScreen() draws the shaded background, the hint line, the frame,
// the five labels and the empty list pane and field areas.
void DrawMainScreen(TextScreen& screen);

// The area clears blank one area of the main screen, light grey on black.
void ClearListPane(TextScreen& screen);
void ClearAddressArea(TextScreen& screen);
void ClearPhoneArea(TextScreen& screen);
void ClearEMailArea(TextScreen& screen);
void ClearCommentsArea(TextScreen& screen);

// WriteStoredText() writes a person's text from the cursor on, each byte
// that DrawnAsBlank() names as a blank.
void WriteStoredText(TextScreen& screen, std::string_view text);

}  // namespace tellora::textmode
