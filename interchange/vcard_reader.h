#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "interchange/contact.h"

namespace tellora::interchange {

// StartsVCard() tells whether a text begins, after blank lines, with a
// card's first line.
bool StartsVCard(std::string_view text);

// ReadVCards() reads every card of a vCard 2.1, 3.0 or 4.0 text, UTF-8
// unless a property names its CHARSET. Of several telephones, e-mail
// addresses or postal addresses the preferred (else the first) fills the
// field and the others become lines of the comments, after the notes; so
// do the organisation, title, role, nickname, birthday, anniversary and
// web address.
ContactsRead ReadVCards(std::string_view text, const std::string& inputName,
                        std::size_t mostContacts = SIZE_MAX);

// ReadVCards() reads the cards of a held text, as the above; the cards
// kept of it are parts of that text.
ContactsRead ReadVCards(const HeldText& text, const std::string& inputName,
                        std::size_t mostContacts = SIZE_MAX);

}  // namespace tellora::interchange
