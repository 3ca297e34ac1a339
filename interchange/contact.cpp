#include "interchange/contact.h"

#include <algorithm>

namespace tellora::interchange {

namespace {

std::string ChooseValue(std::vector<Candidate> candidates, std::string_view kind,
                        std::vector<std::string>& otherLines) {
  Candidate* best = nullptr;
  for (Candidate& candidate : candidates)
    if (!candidate.Value.empty() && (best == nullptr || candidate.Rank < best->Rank))
      best = &candidate;
  if (best == nullptr) return "";
  for (const Candidate& other : candidates) {
    if (&other == best || other.Value.empty()) continue;
    std::string value = other.Value;
    for (std::size_t at; (at = value.find('\n')) != std::string::npos;) value.replace(at, 1, ", ");
    otherLines.push_back(std::string(kind) + (other.Label.empty() ? "" : " (" + other.Label + ")") +
                         ": " + value);
  }
  return std::move(best->Value);
}

}  // namespace

void FillDetails(ContactDetails details, ContactText& text) {
  std::vector<std::string> otherLines;
  text.Phone = ChooseValue(std::move(details.Phones), "Phone", otherLines);
  text.EMail = ChooseValue(std::move(details.EMails), "E-mail", otherLines);
  text.Address = ChooseValue(std::move(details.Addresses), "Address", otherLines);
  text.Comments = std::move(details.Notes);
  for (const std::string& line : otherLines) AppendLine(text.Comments, line);
  for (const std::string& line : details.ExtraLines) AppendLine(text.Comments, line);
}

std::string FullName(const ContactText& text) {
  std::string name = text.FirstNames;
  if (!name.empty() && !text.Surname.empty()) name += ' ';
  return name + text.Surname;
}

std::string ContactName(const ContactText& text) {
  std::string name = FullName(text);
  return name.empty() ? "(no name)" : Printable(name);
}

std::string Printable(std::string_view text) {
  const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte != 0x7F && byte != 0xC2;
  });
  if (plain) return std::string(text);
  std::string printable;
  printable.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const bool c1 = byte == 0xC2 && i + 1 < text.size() &&
                    static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(text[i + 1]) <= 0x9F;
    if (byte < 0x20 || byte == 0x7F || c1) {
      printable.push_back('?');
      i += c1 ? 1 : 0;
    } else {
      printable.push_back(text[i]);
    }
  }
  return printable;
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

void NamesOfFullName(const std::string& fullName, ContactText& text) {
  const std::size_t first = fullName.find_first_not_of(' ');
  const std::size_t last = fullName.find_last_not_of(' ');
  if (first == std::string::npos) return;
  const std::string name = fullName.substr(first, last - first + 1);
  const std::size_t blank = name.rfind(' ');
  if (blank == std::string::npos) {
    text.Surname = name;
    return;
  }
  text.Surname = name.substr(blank + 1);
  text.FirstNames = name.substr(0, name.find_last_not_of(' ', blank) + 1);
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

void AppendLine(std::string& text, const std::string& line) {
  if (!text.empty()) text.push_back('\n');
  text += line;
}

}  // namespace tellora::interchange
