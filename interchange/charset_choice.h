#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/directory.h"
#include "interchange/charset.h"
#include "interchange/contact.h"

// Which charset tlrcard reads and writes the file's bytes in.
namespace tellora::interchange {

// A charset chosen, and why, for the message that says so.
struct CharsetChoice {
  Charset Chosen = Charset::Cp437;
  std::string Reason;  // empty for the one set
};

// ReadingCharset() is the charset a command that reads the directory
// takes: the one set, else the one under which more of the file's bytes
// 128 to 255 read as letters, else the text program's.
CharsetChoice ReadingCharset(const Directory& directory, std::optional<Charset> setting);

// ImportCharset() is the charset an import writes its contacts in: the
// one a reading takes, but where the file's bytes tell none, the one of
// the two that holds more of the contacts' characters.
CharsetChoice ImportCharset(const Directory& directory, const std::vector<Contact>& contacts,
                            std::optional<Charset> setting);

}  // namespace tellora::interchange
