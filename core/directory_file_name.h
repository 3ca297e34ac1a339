#pragma once

namespace tellora {

// The file's name, in both programs' folders.
inline constexpr const char* DirectoryFileName = "TLRCARD.DAT";

}  // namespace tellora
