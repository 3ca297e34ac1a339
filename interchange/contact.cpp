/*
 * Holds texts that share ownership of the input they are cut from, and builds names and multi-line
 * texts out of contact fields. A HeldText pairs the shared owner with a view into it, and Part()
 * narrows the view while keeping the owner. The other functions keep no state; ContactName()
 * builds on FullName().
 */
#include "interchange/contact.h"

#include "core/printable_text.h"
#include "core/utf8.h"

namespace tellora::interchange {

HeldText::HeldText(std::string text)
    : HeldText(std::make_shared<const std::string>(std::move(text))) {}

// holder_ is declared before text_ and so is set first, as the view made from *holder_ needs.
// `whole` must not be null.
HeldText::HeldText(std::shared_ptr<const std::string> whole)
    : holder_(std::move(whole)), text_(*holder_) {}

// `part` must lie within the held text: this is not checked, and holder_ would not keep other
// bytes alive.
HeldText HeldText::Part(std::string_view part) const {
  HeldText held = *this;
  held.text_ = part;
  return held;
}

std::string FullName(const ContactText& text) {
  std::string name = text.FirstNames;
  if (!name.empty() && !text.Surname.empty()) name += ' ';
  return name + text.Surname;
}

std::string ContactName(const ContactText& text) {
  // No name a message gives is longer than a line of the terminal.
  constexpr std::size_t Longest = 60;
  std::string name = FullName(text);
  if (name.empty()) return "(no name)";
  std::size_t end = 0;
  // Steps by whole characters, so `end` is a byte offset between two of them and the cut splits no
  // UTF-8 sequence.
  for (std::size_t characters = 0; end < name.size() && characters < Longest; ++characters)
    NextCharacter(name, end);
  return Printable(end < name.size() ? name.substr(0, end) + "..." : name);
}

const char* FieldName(Field field) {
  switch (field) {
    case Field::Surname: return "surname";
    case Field::FirstNames: return "first names";
    case Field::Address: return "address";
    case Field::Phone: return "telephone";
    case Field::EMail: return "e-mail";
    case Field::Comments: break;
  }
  return "comments";
}

std::string NormalizedLines(std::string text) {
  if (text.find('\r') == std::string::npos) return text;
  std::string lines;
  lines.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      lines.push_back(text[i]);
    } else {
      lines.push_back('\n');
      // CR LF is one break, a lone CR another: "a\r\n\rb" becomes "a\n\nb".
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
  }
  return lines;
}

std::string Joined(const std::vector<std::string>& parts, std::string_view separator) {
  std::string text;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    if (!text.empty()) text += separator;
    text += part;
  }
  return text;
}

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

void AppendLine(std::string& text, std::string line) {
  // An empty first line leaves no trace, as the next one still finds the text empty.
  if (text.empty()) {
    text = std::move(line);
    return;
  }
  text.push_back('\n');
  text += line;
}

}  // namespace tellora::interchange
