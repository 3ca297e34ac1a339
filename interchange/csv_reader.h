#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "interchange/contact.h"

namespace tellora::interchange {

// LooksLikeContactsCsv() tells whether a text's first line names at least
// one column that a contact's field is read from.
bool LooksLikeContactsCsv(std::string_view text);

// ReadCsvContacts() reads a CSV text whose first record names the columns:
// this program's own, or those of the common contact exports. Of several
// telephones, e-mail or postal addresses the preferred (else the first)
// fills the field and the others become lines of the comments, after the
// notes; so do the organisation, title, birthday, nickname and web page.
ContactsRead ReadCsvContacts(std::string_view text, const std::string& inputName,
                             std::size_t mostContacts = SIZE_MAX);

}  // namespace tellora::interchange
