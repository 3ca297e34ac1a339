#pragma once

#include <string>
#include <vector>

#include "core/directory.h"
#include "interchange/charset.h"
#include "interchange/contact.h"

namespace tellora::interchange {

// How an import takes what does not come in whole.
enum class ImportRule {
  Tolerant,  // fit it in as well as it can be, and keep the contact aside whole
  Strict,    // refuse the import
};

struct ImportOptions {
  Charset FileCharset = Charset::Cp437;
  ImportRule Rule = ImportRule::Tolerant;
  OtherLetters Others = OtherLetters::Allowed;  // bytes that speak for the other charset
};

// What an import would do to a directory. It is all or nothing: with any
// problem, nothing is added.
struct ImportOutcome {
  Directory Result;
  std::vector<std::size_t> Added;  // the places of the added ones among the contacts
  // The places of the contacts, added or skipped, that did not come in
  // whole: a field cut, a character written as "?", something the reading
  // passed over or that has no place in a person.
  std::vector<std::size_t> NotWhole;
  int Read = 0;
  int Skipped = 0;  // equal to a person already there, or added before
  int Cut = 0;      // contacts with a field cut
  // Characters of the contacts, there already or not, that the file's
  // bytes do not hold as they are (written as their closest letters or
  // "?").
  std::size_t CharactersLost = 0;
  std::vector<std::string> Notices;
  std::vector<std::string> Problems;

  bool Ok() const { return Problems.empty(); }
};

// ImportContacts() turns the contacts into persons of the file's charset,
// fitted into its fields (FitPerson()), and adds them after the
// directory's persons: a contact equal in all six fields to a person
// already there, or added before it, is skipped. A directory that would
// hold more than 2000 persons is a problem; under the strict rule, so is
// every contact that would not come in whole.
ImportOutcome ImportContacts(const Directory& directory, const std::vector<Contact>& contacts,
                             const ImportOptions& options);

// ContactWhere() names a contact in messages: its input, line and name.
std::string ContactWhere(const Contact& contact);

}  // namespace tellora::interchange
