#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_charset.h"

// The file's bytes as the UTF-8 text of vCards and CSV files, and back,
// in one of the file's two charsets.
namespace tellora::interchange {

using Charset = FileCharset;

// Whether text may become bytes that read as letters only in the other
// charset (SpeaksForTheOther()): each one moves the file's bytes towards
// reading in that charset.
enum class OtherLetters { Allowed, Avoided };

// TextOfBytes() is field bytes as UTF-8, each CR LF pair as "\n". A byte
// with no character in the charset, and a control byte other than tab and
// the pair, becomes "?" and is described in `lost`.
std::string TextOfBytes(std::string_view bytes, Charset charset, std::vector<std::string>& lost);

// BytesOfText() is UTF-8 text as field bytes, each "\n" as CR LF. A
// character with no byte in the charset becomes its closest letter's, or
// "?" where there is none; so does a control character other than tab,
// and with OtherLetters::Avoided, one whose byte reads as a letter only
// in the other charset. Each is described in `lost`.
std::string BytesOfText(std::string_view text, Charset charset, std::vector<std::string>& lost,
                        OtherLetters others = OtherLetters::Allowed);

// Utf8From() is text in a charset the C library knows by `name`, as
// UTF-8; nothing when the C library does not know it or the text is not
// valid in it.
std::optional<std::string> Utf8From(std::string_view text, const std::string& name);

}  // namespace tellora::interchange
