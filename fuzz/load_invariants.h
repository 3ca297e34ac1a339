#pragma once

#include <string>
#include <string_view>

#include "core/directory_file.h"

namespace tellora::fuzz {

// LoadInvariantBroken() loads `bytes` under `rules` and says which promise
// of the loader the result breaks, or "" when it keeps them all: the count
// within the capacity, no field with a byte 0 or over 255 bytes, a windowed
// directory never empty, the same persons as the reading rules written out
// plainly, the same persons again after a save and a load, and the same
// persons when the other program loads that save.
std::string LoadInvariantBroken(std::string_view bytes, LoadRules rules);

}  // namespace tellora::fuzz
