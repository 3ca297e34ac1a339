#pragma once

#include <string>
#include <string_view>

#include "textmode/program/program_state.h"
#include "textmode/program/screen_conventions.h"

namespace tellora::textmode {

// What the text program's editors accept of each field; the directory
// keeps longer fields whole (up to 255 bytes) when a file brings them.
inline constexpr std::size_t NameCapacity = 30;
inline constexpr std::size_t PhoneCapacity = 38;
inline constexpr std::size_t EMailCapacity = 38;
// The multi-line fields take a character only while shorter than this, and
// only when it fits their area.
inline constexpr std::size_t MultiLineTypingLimit = 253;

// FitsArea() is the fit rule of the multi-line fields: laid out from the
// area's start, CR starting a line and LF taking no room, every other
// character lands inside the area.
bool FitsArea(std::string_view text, const TextArea& area);

// ShowDetails() draws the four fields of person n; ShowAddress() and the
// others draw one, white on black, leaving the cursor just after the text.
// Nothing is drawn when n < 1.
void ShowDetails(Program& program, int n);
void ShowAddress(Program& program, int n);
void ShowPhone(Program& program, int n);
void ShowEMail(Program& program, int n);
void ShowComments(Program& program, int n);

// EditKey() draws the active field, reads one key and applies it to that
// field of the highlighted person.
void EditKey(Program& program);

// AcceptPhoneChar() appends a blank, "(", ")", "-" or a digit while the
// number is shorter than 38; AcceptEMailChar() appends ".", "@" or a
// letter, in capitals, likewise.
void AcceptPhoneChar(std::string& phone, int ch);
void AcceptEMailChar(std::string& eMail, int ch);

}  // namespace tellora::textmode
