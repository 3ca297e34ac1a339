#pragma once

#include <string>
#include <string_view>

namespace tellora {

// Printable() is a text that did not come from the program itself (a
// path, a contact's name, the name another process gave itself), fit to
// be written to a terminal: each control character, which could drive the
// terminal, as "?", line breaks too.
std::string Printable(std::string_view text);

}  // namespace tellora
