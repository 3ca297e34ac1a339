/*
 * Reaches a contact's field by its Field value, through FieldOf() in both overloads.
 */
#include "interchange/contact_text.h"

namespace tellora::interchange {

std::string& ContactText::FieldText(Field field) { return FieldOf(*this, field); }

const std::string& ContactText::FieldText(Field field) const { return FieldOf(*this, field); }

}  // namespace tellora::interchange
