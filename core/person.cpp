#include "person.h"

#include <utility>

namespace tellora {

std::string& Person::FieldText(Field field) {
  return const_cast<std::string&>(std::as_const(*this).FieldText(field));
}

const std::string& Person::FieldText(Field field) const {
  switch (field) {
    case Field::Surname: return Surname;
    case Field::FirstNames: return FirstNames;
    case Field::Address: return Address;
    case Field::Phone: return Phone;
    case Field::EMail: return EMail;
    case Field::Comments: break;
  }
  return Comments;
}

std::string UpperCaseAscii(std::string text) {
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
