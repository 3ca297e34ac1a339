#pragma once

#include <string>
#include <string_view>

#include "interchange/contact.h"

namespace tellora::interchange {

// ReadContacts() reads the contacts of one input, vCard or CSV as its
// content shows, in UTF-8 with or without a byte order mark, or in UTF-16
// with one.
ContactsRead ReadContacts(std::string_view bytes, const std::string& inputName);

}  // namespace tellora::interchange
