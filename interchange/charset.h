#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/directory.h"

// The file keeps one byte a character and no mark of which character set:
// the text program shows the bytes as code page 437, the windowed program
// as Windows-1252. Text outside the file is UTF-8.
namespace tellora::interchange {

enum class Charset { Cp437, Windows1252 };

// CharsetName() is the charset's name on the command line and in messages.
const char* CharsetName(Charset charset);

// CharsetNamed() is the charset of a command-line name, if it is one.
std::optional<Charset> CharsetNamed(std::string_view name);

// TextOfBytes() is field bytes as UTF-8, each CR LF pair as "\n". A byte
// with no character in the charset, and a control byte other than tab and
// the pair, becomes "?" and is described in `lost`.
std::string TextOfBytes(std::string_view bytes, Charset charset, std::vector<std::string>& lost);

// BytesOfText() is UTF-8 text as field bytes, each "\n" as CR LF. A
// character with no byte in the charset, and a control character other
// than tab, becomes "?" and is described in `lost`.
std::string BytesOfText(std::string_view text, Charset charset, std::vector<std::string>& lost);

// CharsetOfDirectory() is the charset under which more of the directory's
// bytes 128 to 255 read as letters; nothing when neither reads more.
std::optional<Charset> CharsetOfDirectory(const Directory& directory);

// Utf8From() is text in a charset the C library knows by `name`, as
// UTF-8; nothing when the C library does not know it or the text is not
// valid in it.
std::optional<std::string> Utf8From(std::string_view text, const std::string& name);

}  // namespace tellora::interchange
