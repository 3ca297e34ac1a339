#pragma once

#include <cstdint>
#include <string_view>

#include "textmode/program/program_state.h"
#include "textmode/program/screen_conventions.h"

namespace tellora::textmode {

// A line break in the address and the comments is stored as CR LF.
inline constexpr std::uint8_t CarriageReturn = 13, LineFeed = 10;

// FitsArea() is the fit rule of the multi-line fields: laid out from the
// area's start, CR starting a line and LF taking no room, every other
// character lands inside the area.
bool FitsArea(std::string_view text, const TextArea& area);

// ShowDetails() draws the four fields of person n; ShowField() draws one,
// white on black, leaving the cursor just after the text. Nothing is drawn
// when n < 1, nor for the name list.
void ShowDetails(Program& program, int n);
void ShowField(Program& program, ScreenField field, int n);

}  // namespace tellora::textmode
