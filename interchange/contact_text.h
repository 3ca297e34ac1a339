#pragma once

#include <string>

#include "core/person.h"

namespace tellora::interchange {

// A contact's six fields as vCard and CSV carry them: UTF-8 text with "\n"
// line breaks. A person of the directory holds the same six fields as
// bytes of the file's charset with CR LF line breaks; an import turns
// the one into the other, PersonText() the other way.
struct ContactText {
  std::string Surname;
  std::string FirstNames;
  std::string Address;
  std::string Phone;
  std::string EMail;
  std::string Comments;

  // FieldText() gives the text of one field, by the person's field it fills.
  std::string& FieldText(Field field);
  const std::string& FieldText(Field field) const;

  bool operator==(const ContactText&) const = default;
};

}  // namespace tellora::interchange
