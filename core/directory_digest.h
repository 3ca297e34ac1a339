#pragma once

#include <cstdint>

#include "directory.h"

namespace tellora {

// PersonsDigest() is a digest of a directory's persons whatever their
// order: the sum of one hash of each person's fields.
std::uint64_t PersonsDigest(const Directory& directory);

}  // namespace tellora
