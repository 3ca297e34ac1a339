#include "interchange/contact_input.h"

#include <algorithm>

#include "core/person.h"
#include "core/utf8.h"
#include "interchange/charset.h"
#include "interchange/contact_format.h"
#include "interchange/vcard_reader.h"

namespace tellora::interchange {

namespace {

constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view Utf16LittleMark = "\xFF\xFE";
constexpr std::string_view Utf16BigMark = "\xFE\xFF";

// The number, from 1, of the line that holds the byte at `offset`.
int LineAt(std::string_view text, std::size_t offset) {
  const std::string_view before = text.substr(0, std::min(offset, text.size()));
  return 1 + static_cast<int>(std::count(before.begin(), before.end(), '\n'));
}

ContactsRead Problem(int line, std::string message) {
  ContactsRead read;
  read.Problem = InputProblem{line, std::move(message)};
  return read;
}

ContactsRead ReadUtf8(std::string_view text, const std::string& inputName) {
  if (StartsVCard(text)) return ReadVCards(text, inputName);
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return {};
  if (std::size_t invalid = FirstInvalidUtf8(text); invalid != std::string_view::npos)
    return Problem(LineAt(text, invalid), "not valid UTF-8");
  const ContactFormat* format = FormatOfText(text);
  if (format == nullptr)
    return Problem(1, "neither a vCard nor a CSV whose header names a contact's fields");
  return format->Read(text, inputName);
}

}  // namespace

ContactsRead ReadContacts(std::string_view bytes, const std::string& inputName) {
  if (bytes.starts_with(Utf16LittleMark) || bytes.starts_with(Utf16BigMark)) {
    std::optional<std::string> text = Utf8From(bytes, "UTF-16");
    if (!text) return Problem(1, "not valid UTF-16");
    return ReadUtf8(*text, inputName);
  }
  if (bytes.starts_with(Utf8Mark)) bytes.remove_prefix(Utf8Mark.size());
  return ReadUtf8(bytes, inputName);
}

}  // namespace tellora::interchange
