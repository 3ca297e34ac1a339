#include "interchange/person_listing.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>

#include "core/printable_text.h"
#include "core/sort_order.h"
#include "core/utf8.h"
#include "interchange/contact.h"
#include "interchange/directory_export.h"

namespace tellora::interchange {

namespace {

// Case is folded by the C library's Unicode tables, whatever the user's
// locale, so that "müller" finds "MÜLLER".
locale_t UnicodeLocale() {
  static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  return unicode;
}

std::u32string Folded(std::string_view text) {
  std::u32string folded;
  folded.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    char32_t c = NextCharacter(text, at).value_or(U'?');
    if (UnicodeLocale() != static_cast<locale_t>(0))
      c = static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), UnicodeLocale()));
    else if (c >= U'A' && c <= U'Z')
      c = c - U'A' + U'a';
    folded.push_back(c);
  }
  return folded;
}

bool Holds(const ContactText& text, const std::u32string& pattern) {
  return std::any_of(FileOrder.begin(), FileOrder.end(), [&](Field field) {
    return Folded(text.FieldText(field)).find(pattern) != std::u32string::npos;
  });
}

// A field on one line of output: its line breaks and tabs as blanks.
std::string OneLine(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  std::replace(text.begin(), text.end(), '\t', ' ');
  return text;
}

}  // namespace

std::vector<ContactText> MatchingPersons(const Directory& directory, Charset charset,
                                         std::string_view pattern) {
  Directory sorted = directory;
  SortByListKeys(sorted, true);
  const std::u32string folded = Folded(pattern);
  std::vector<ContactText> matching;
  std::vector<std::string> unused;  // a listing changes nothing
  for (const Person& person : sorted.Persons()) {
    ContactText text = PersonText(person, charset, unused);
    if (Holds(text, folded)) matching.push_back(std::move(text));
  }
  return matching;
}

std::string ListLine(const ContactText& text) {
  return OneLine(text.Surname) + "\t" + OneLine(text.FirstNames) + "\t" + OneLine(text.Phone) +
         "\t" + OneLine(text.EMail) + "\n";
}

bool AnswersQuery(const std::vector<ContactText>& matching) {
  return std::any_of(matching.begin(), matching.end(),
                     [](const ContactText& text) { return !text.EMail.empty(); });
}

std::string QueryAnswer(const std::vector<ContactText>& matching, std::string_view pattern) {
  std::string lines;
  int answers = 0;
  for (const ContactText& text : matching) {
    if (text.EMail.empty()) continue;
    lines +=
        OneLine(text.EMail) + "\t" + OneLine(FullName(text)) + "\t" + OneLine(text.Phone) + "\n";
    ++answers;
  }
  // The first line is the mail program's one line of text: the pattern
  // in it has no line break or tab to make it more, nor control characters
  // to drive the terminal.
  const std::string quoted = "'" + Printable(pattern) + "'";
  if (answers == 0) return "Tellora: no person with an e-mail address matches " + quoted + "\n";
  return "Tellora: " + std::to_string(answers) +
         (answers == 1 ? " person matches " : " persons match ") + quoted + "\n" + lines;
}

}  // namespace tellora::interchange
