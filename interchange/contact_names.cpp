#include "interchange/contact_names.h"

#include <initializer_list>

namespace tellora::interchange {

namespace {}  // namespace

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

}  // namespace

void DropRepeatedOrganisation(std::vector<ExtraLine>& lines, const NameParts& names) {
  if (!IsCompany(names)) return;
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
  if (first == std::string::npos) return;
  const std::string name = fullName.substr(first, last - first + 1);
  const std::size_t blank = name.rfind(' ');
  if (blank == std::string::npos) {
    text.Surname = name;
    return;
  }
  text.Surname = name.substr(blank + 1);
  text.FirstNames = name.substr(0, name.find_last_not_of(' ', blank) + 1);
}

}  // namespace tellora::interchange
