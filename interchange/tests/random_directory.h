#pragma once

#include <cstdint>

#include "core/directory.h"
#include "interchange/charset.h"

namespace tellora::interchange::testing {

// RandomDirectory() is `count` persons whose fields hold bytes 32 to 255
// that the charset has characters for, rich in quotes, commas,
// semicolons, backslashes and carets, with CR LF line breaks in the
// address and comments and many fields of exactly 255 bytes.
Directory RandomDirectory(int count, Charset charset, std::uint32_t seed);

}  // namespace tellora::interchange::testing
