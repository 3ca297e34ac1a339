#pragma once

#include <optional>

#include "core/directory.h"
#include "core/file_charset.h"

// Which charset a file's bytes are read in where no one has said: one
// rule, so that whatever one command writes the next reads back the same.
// The file holds no mark of its charset, so its bytes 128 to 255 tell: a
// name typed as "Müller" is byte 129 in code page 437, a letter there and
// unused in Windows-1252, and byte 252 in Windows-1252, a letter there and
// "ⁿ" in code page 437.
namespace tellora {

// CharsetOfBytes() is the charset under which more of the directory's
// bytes 128 to 255 read as Latin letters (U+00C0 to U+024F but for × and
// ÷); nothing when as many do under both, as in a file of ASCII alone.
std::optional<FileCharset> CharsetOfBytes(const Directory& directory);

// CharsetToRead() is the charset a directory is read in: the one set,
// else the one its bytes tell, else code page 437, the text program's.
FileCharset CharsetToRead(const Directory& directory, std::optional<FileCharset> setting);

// SpeaksForTheOther() tells whether a byte reads as a Latin letter in the
// other charset and not in `charset`: each one written moves the file's
// bytes towards the other.
bool SpeaksForTheOther(unsigned char byte, FileCharset charset);

}  // namespace tellora
