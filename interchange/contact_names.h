#pragma once

#include <string>
#include <vector>

#include "interchange/contact_details.h"
#include "interchange/contact_text.h"

// How a card or a CSV record names its contact in the directory's two
// name fields, so that every contact can be found in the name list.
namespace tellora::interchange {

// What a card or record says of whom it is for.
struct NameParts {
  std::string Surname;       // family names and suffixes
  std::string FirstNames;    // prefixes, given and additional names
  std::string FullName;      // FN, or a Display Name column
  std::string Nickname;      //
  std::string Organisation;  // the company's name
  bool Company = false;      // the card says it is a company's
};

// IsCompany() tells whether a card or record is a company's: marked so,
// or with no name but the organisation's, or a full name that is it.
bool IsCompany(const NameParts& names);

// DropRepeatedOrganisation() drops the comments' line that would only say
// a company's name again, which a company's card keeps as its surname.
void DropRepeatedOrganisation(std::vector<ExtraLine>& lines, const NameParts& names);

// FullNameBeyondNames() tells whether the full name holds a word that the
// surname and first names filled in do not ("Maxl" beside N's Max
// Mustermann, "Mum"): it is in the card alone.
bool FullNameBeyondNames(const NameParts& names, const ContactText& text);

// How a contact came by its name.
enum class Naming {
  Given,     // by its names, or as a company
  Fallback,  // it gave none: by its nickname, organisation, e-mail or telephone
  None,      // it has none of these: nothing names it
};

// FillNames() fills the surname and first names:
// - a company's card (marked so, or with no name but the organisation's,
//   or a full name that is the organisation's) has the company's name
//   whole as the surname, and any person's name as the first names;
// - else the surname and first names given; where neither is given, both
//   from the full name (its last word the surname);
// - a card with no name at all takes the nickname, the organisation, the
//   e-mail address or the telephone, whole, as the surname, so that it
//   can be found in the name list.
Naming FillNames(const NameParts& names, ContactText& text);

// NamesOfFullName() splits a full name at its last blank into first names
// and surname; a single word is the surname.
void NamesOfFullName(const std::string& fullName, ContactText& text);

}  // namespace tellora::interchange
