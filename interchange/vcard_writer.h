#pragma once

#include <string>
#include <string_view>

#include "interchange/contact_text.h"

namespace tellora::interchange {

enum class VCardVersion { V30, V40 };

// VCardOf() is one person's card: UTF-8 text with "\n" line breaks in,
// a vCard 3.0 (RFC 2426) or 4.0 (RFC 6350) out, with CR LF line ends,
// lines folded at 75 octets and values escaped. N and FN always; ADR (the
// address as its street part, and as its label), TEL, EMAIL and NOTE (the
// comments) when the field is not empty; and a UID made from the fields.
std::string VCardOf(const ContactText& text, VCardVersion version);

// EscapedText() is a text value as a vCard writes it: its backslashes,
// commas, semicolons and line breaks escaped.
std::string EscapedText(std::string_view text);

// AppendFolded() appends one content line to a card, folded at 75 octets,
// and its CR LF.
void AppendFolded(std::string& card, std::string_view line);

}  // namespace tellora::interchange
