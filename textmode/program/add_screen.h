#pragma once

#include <cstddef>

#include "textmode/program/program_state.h"

namespace tellora::textmode {

// The longest first names or surname the name inputs take.
inline constexpr std::size_t NameCapacity = 30;

// How long the full-directory message stays, in milliseconds.
inline constexpr int DirectoryFullMilliseconds = 5000;

// IsNameCharacter() is true for what the name inputs take: blank, double
// quote, apostrophe, hyphen and the letters A to Z, a to z.
bool IsNameCharacter(int ch);

// AddPerson() appends a person, asks for its first names and surname until
// at least one is given, and sorts again in the order in force. With a full
// directory it shows the limit for five seconds and adds nobody. The new
// person takes the highlight only in a directory that was empty.
void AddPerson(Program& program);

}  // namespace tellora::textmode
