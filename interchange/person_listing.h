#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/directory.h"
#include "interchange/charset.h"
#include "interchange/contact_text.h"

namespace tellora::interchange {

// MatchingPersons() are the directory's persons as UTF-8 text, in surname
// order, that hold the pattern in any field without regard to case; all
// of them for an empty pattern.
std::vector<ContactText> MatchingPersons(const Directory& directory, Charset charset,
                                         std::string_view pattern);

// ListLine() is one person of `tlrcard list`: surname, first names,
// telephone and e-mail, separated by tabs.
std::string ListLine(const ContactText& text);

// QueryAnswer() is the answer to a mail program's query: a first line of
// text, then "address<TAB>name<TAB>telephone" for each person with an
// e-mail address.
std::string QueryAnswer(const std::vector<ContactText>& matching, std::string_view pattern);

// AnswersQuery() tells whether any of the persons has an e-mail address.
bool AnswersQuery(const std::vector<ContactText>& matching);

}  // namespace tellora::interchange
