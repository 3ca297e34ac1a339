#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/directory.h"
#include "interchange/charset.h"
#include "interchange/contact.h"
#include "interchange/import_merge.h"

// Which charset tlrcard reads and writes the file's bytes in. The rule is
// the core's CharsetToRead(): the one set, else the one the file's bytes
// tell, else code page 437. An import keeps to it, so that whatever it
// writes every later command reads back the same way.
namespace tellora::interchange {

// A charset chosen, and why, for the message that says so.
struct CharsetChoice {
  Charset Chosen = Charset::Cp437;
  std::string Reason;  // empty for the one set
};

// ReadingCharset() is the charset a command that reads the directory
// takes, by the core's rule.
CharsetChoice ReadingCharset(const Directory& directory, std::optional<Charset> setting);

// An import, and the charset it wrote its contacts in.
struct CharsetImport {
  ImportOutcome Outcome;
  CharsetChoice Choice;
};

// ImportInFileCharset() imports the contacts (ImportContacts()) in the
// charset set, else in the one the directory's bytes tell; where they
// tell none, in the one of the two that keeps more of the contacts'
// characters. Without a setting the result reads back in that charset:
// where the new bytes would make the file read in the other, the
// characters that would are written as their closest letters, each
// reported. With a setting that the file would not read back in without
// it, a notice says so.
CharsetImport ImportInFileCharset(const Directory& directory, const std::vector<Contact>& contacts,
                                  std::optional<Charset> setting, ImportRule rule);

}  // namespace tellora::interchange
