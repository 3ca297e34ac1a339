#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/file_charset.h"

// The user's choice of the charset all three programs read and write the
// file's bytes in, for one who uses both programs on one file: an option
// of each program, else this variable, else each program's own charset.
namespace tellora {

// The environment variable that sets the file's charset for every program.
inline constexpr const char* CharsetVariable = "TELLORA_CHARSET";

// A charset the user set, or why what was set names none.
struct CharsetSetting {
  std::optional<FileCharset> Charset;  // nothing: none set
  std::string Mistake;                 // not empty when what was set is no charset
};

// CharsetOfOption() is the charset a --charset option's value names, or
// the mistake it makes.
CharsetSetting CharsetOfOption(std::string_view name);

// CharsetOfEnvironment() is the charset $TELLORA_CHARSET names; none when
// it is unset or empty, a mistake when it names no charset.
CharsetSetting CharsetOfEnvironment();

}  // namespace tellora
