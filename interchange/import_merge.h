#pragma once

#include <string>
#include <vector>

#include "core/directory.h"
#include "interchange/charset.h"
#include "interchange/contact.h"

namespace tellora::interchange {

struct ImportOptions {
  Charset FileCharset = Charset::Cp437;
  bool Cut = false;  // cut fields longer than the file keeps, rather than stop
};

// What an import would do to a directory. It is all or nothing: with any
// problem, nothing is added.
struct ImportOutcome {
  Directory Result;
  std::vector<std::size_t> Added;  // the places of the added ones among the contacts
  int Read = 0;
  int Skipped = 0;  // equal to a person already there
  int Cut = 0;      // contacts with a field cut
  std::vector<std::string> Notices;
  std::vector<std::string> Problems;

  bool Ok() const { return Problems.empty(); }
};

// ImportContacts() turns the contacts into persons of the file's charset
// and adds them after the directory's persons: a contact equal in all six
// fields to a person already there, or added before it, is skipped; a
// field over 255 bytes is a problem unless the options cut it; so is a
// directory that would hold more than 2000 persons.
ImportOutcome ImportContacts(const Directory& directory, const std::vector<Contact>& contacts,
                             const ImportOptions& options);

// ContactWhere() names a contact in messages: its input, line and name.
std::string ContactWhere(const Contact& contact);

}  // namespace tellora::interchange
