#pragma once

#include <cstddef>
#include <string>

#include "textmode/program/program_state.h"

namespace tellora::textmode {

// What the text program's editor accepts of each field; the directory
// keeps longer fields whole (up to 255 bytes) when a file brings them.
inline constexpr std::size_t PhoneCapacity = 38;
inline constexpr std::size_t EMailCapacity = 38;
// The multi-line fields take a character only while shorter than this, and
// only when it fits their area.
inline constexpr std::size_t MultiLineTypingLimit = 253;

// EditKey() draws the active field, reads one key and applies it to that
// field of the highlighted person.
void EditKey(Program& program);

// AcceptPhoneChar() appends a blank, "(", ")", "-" or a digit while the
// number is shorter than 38; AcceptEMailChar() appends ".", "@" or a
// letter, in capitals, likewise.
void AcceptPhoneChar(std::string& phone, int ch);
void AcceptEMailChar(std::string& eMail, int ch);

}  // namespace tellora::textmode
