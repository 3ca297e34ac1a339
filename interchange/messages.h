#pragma once

#include <ostream>
#include <string_view>

#include "core/directory_file.h"

// How tlrcard tells the user what it does: a line at a time, each through
// the one sanitizer, since most of what it says comes from its inputs.
namespace tellora::interchange {

// Say() writes "tlrcard: ", the line made printable (Printable()), and a
// line break.
void Say(std::ostream& messages, std::string_view line);

// LoadProblem() is why a load found a file it could not read, or "".
std::string LoadProblem(const DirectoryFile& file, const LoadResult& loaded);

}  // namespace tellora::interchange
