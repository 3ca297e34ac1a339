/*
 * Reaches a person's fields by enum value through FieldOf(), and makes capitals and the
 * placeholder entry.
 */
#include "core/person.h"

namespace tellora {

std::string& Person::FieldText(Field field) { return FieldOf(*this, field); }

const std::string& Person::FieldText(Field field) const { return FieldOf(*this, field); }

std::string UpperCaseAscii(std::string text) {
  // The cast hands bytes from 128 up over as 128 to 255, not as negative numbers.
  for (char& c : text) c = static_cast<char>(UpperCaseAscii(static_cast<unsigned char>(c)));
  return text;
}

Person DefaultPerson() {
  Person person;
  person.Surname = "Nobody";
  person.FirstNames = "Neville";
  return person;
}

}  // namespace tellora
