/*
 * Decides what goes into a contact's surname and first names. FillNames() tries the company, the
 * separate names, the full name and then the fallbacks, and stops at the first that applies. It
 * takes the e-mail address and telephone from the same ContactText it writes to, so these must be
 * filled in before it runs. FullNameBeyondNames() compares against the names filled in, so it
 * belongs after.
 */
#include "interchange/contact_names.h"

#include <algorithm>
#include <initializer_list>
#include <set>

#include "interchange/contact.h"

namespace tellora::interchange {

// Without an organisation even a card marked as a company's is none, as there would be no name to
// file it under. Unless the card is marked, a surname or first name makes it a person's, whatever
// the full name says.
bool IsCompany(const NameParts& names) {
  if (names.Organisation.empty()) return false;
  const bool noPersonsName = names.Surname.empty() && names.FirstNames.empty();
  return names.Company || (noPersonsName && names.FullName == names.Organisation) ||
         (noPersonsName && names.FullName.empty() && names.Nickname.empty());
}

namespace {

std::string PersonsName(const NameParts& names) {
  if (names.Surname.empty() && names.FirstNames.empty()) return names.FullName;
  std::string name = names.FirstNames;
  if (!name.empty() && !names.Surname.empty()) name += ' ';
  return name + names.Surname;
}

// The words of a name in small letters, the blanks, commas and
// semicolons between them left out: "Doe, John" and "John Doe" are alike.
std::set<std::string> NameWords(const std::string& name) {
  std::set<std::string> words;
  std::size_t start = 0;
  while (start < name.size()) {
    // At the last word the search gives npos, which min() turns into the name's size; `start` then
    // passes the end and the loop stops.
    const std::size_t end = std::min(name.find_first_of(" \t\n,;", start), name.size());
    // Two separators in a row, as in "Doe, John", leave an empty stretch between them, which is no
    // word.
    if (end > start) words.insert(LowerAscii(std::string_view(name).substr(start, end - start)));
    start = end + 1;
  }
  return words;
}

}  // namespace

bool FullNameBeyondNames(const NameParts& names, const ContactText& text) {
  const std::set<std::string> taken = NameWords(text.Surname + " " + text.FirstNames);
  for (const std::string& word : NameWords(names.FullName))
    if (!taken.contains(word)) return true;
  return false;
}

void DropRepeatedOrganisation(std::vector<ExtraLine>& lines, const NameParts& names) {
  if (!IsCompany(names)) return;
  // Only a line of exactly this form is dropped: one that says more than the company's name stays.
  const std::string line = "Organisation: " + names.Organisation;
  std::erase_if(lines, [&](const ExtraLine& extra) { return extra.Text == line; });
}

Naming FillNames(const NameParts& names, ContactText& text) {
  if (IsCompany(names)) {
    text.Surname = names.Organisation;
    text.FirstNames = names.FullName == names.Organisation ? "" : PersonsName(names);
    return Naming::Given;
  }
  if (!names.Surname.empty() || !names.FirstNames.empty()) {
    text.Surname = names.Surname;
    text.FirstNames = names.FirstNames;
    return Naming::Given;
  }
  if (names.FullName.find_first_not_of(' ') != std::string::npos) {
    NamesOfFullName(names.FullName, text);
    return Naming::Given;
  }
  // The order is the preference. The pointers avoid copies, and the last two point into `text`
  // itself.
  for (const std::string* name : std::initializer_list<const std::string*>{
           &names.Nickname, &names.Organisation, &text.EMail, &text.Phone})
    if (!name->empty()) {
      text.Surname = *name;
      return Naming::Fallback;
    }
  return Naming::None;
}

void NamesOfFullName(const std::string& fullName, ContactText& text) {
  const std::size_t first = fullName.find_first_not_of(' ');
  const std::size_t last = fullName.find_last_not_of(' ');
  // A full name of blanks alone leaves `text` as it was.
  if (first == std::string::npos) return;
  const std::string name = fullName.substr(first, last - first + 1);
  const std::size_t blank = name.rfind(' ');
  if (blank == std::string::npos) {
    text.Surname = name;
    return;
  }
  text.Surname = name.substr(blank + 1);
  // Searching back from the last blank drops a whole run of them: "Anna Maria  Berg" splits at 11,
  // and the first names end after position 9, as "Anna Maria".
  text.FirstNames = name.substr(0, name.find_last_not_of(' ', blank) + 1);
}

}  // namespace tellora::interchange
