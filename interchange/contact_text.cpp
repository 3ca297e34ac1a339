#include "interchange/contact_text.h"

#include <utility>

namespace tellora::interchange {

std::string& ContactText::FieldText(Field field) {
  return const_cast<std::string&>(std::as_const(*this).FieldText(field));
}

const std::string& ContactText::FieldText(Field field) const {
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

}  // namespace tellora::interchange
