#pragma once

#include <string>

#include "windows/classlib/resource_types.h"

namespace tellora::classlib {

// WriteIconPng() writes an icon as a 32 x 32 PNG picture, its transparent
// pixels kept; false when the file could not be written.
bool WriteIconPng(const IconResource& icon, const std::string& path);

}  // namespace tellora::classlib
