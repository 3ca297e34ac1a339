#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interchange/contact_text.h"

namespace tellora::interchange {

// A text, or a part of one, that holds what it is a part of: an input's
// text, and the cards kept aside of it, which are parts of it rather than
// copies, so that thousands of them are not each copied.
class HeldText {
 public:
  HeldText() = default;
  // A text of its own.
  explicit HeldText(std::string text);
  // All of a text that others may hold too.
  explicit HeldText(std::shared_ptr<const std::string> whole);

  // Text() is the text, there as long as this HeldText or a copy of it is.
  std::string_view Text() const { return text_; }
  // Part() is a part of Text(), holding the same text.
  HeldText Part(std::string_view part) const;

 private:
  std::shared_ptr<const std::string> holder_;
  std::string_view text_;
};

// One contact read from an input, before it becomes a person of the
// directory: its six fields as text, where it stands in its input, and
// the whole of it as the input gave it, to be kept aside should the
// directory not take all of it.
struct Contact {
  ContactText Text;
  // Where the notes begin in the comments: they come last, after the
  // lines of the other telephones, e-mails, addresses and the rest, so
  // they are what a field too long for the file loses first. npos: none.
  std::size_t NotesAt = std::string::npos;
  // It gave no name, and is named by its e-mail address or the like: a
  // person with the same fields but no name is the same person.
  bool NamedByFallback = false;
  std::string Input;
  int Line = 0;
  // The card as the input holds it, or a card made of a CSV record; only
  // for a contact that may not come in whole (MayLoseAnything()).
  HeldText Original;
  // The kinds of data it holds that have no place in a person ("PHOTO"),
  // told for each input as a whole, and what the reading passed over
  // ("line 7, which is no property"), told for the contact: the original
  // keeps both.
  std::vector<std::string> NotKept;
  std::vector<std::string> PassedOver;
};

// A card or record that holds no contact one could find in a directory
// (no name, e-mail or telephone), kept whole.
struct UnreadContact {
  std::string Input;
  int Line = 0;
  std::string Reason;
  HeldText Original;
};

// What is wrong with an input, and on which line.
struct InputProblem {
  int Line = 0;
  std::string Message;
};

// TooManyContacts() is the problem of an input that holds more than
// `most` contacts, at the line where the one too many starts.
inline InputProblem TooManyContacts(int line, std::size_t most) {
  return {line, "more than " + std::to_string(most) + " contacts"};
}

// What one input gave: its contacts, the cards or records that held none,
// the kinds of data it held that have no place in a person (property or
// column names, with how often), and lines that belong to no card; or the
// problem that kept it from being read at all.
struct ContactsRead {
  std::vector<Contact> Contacts;
  std::vector<UnreadContact> Unread;
  std::map<std::string, int> NotKept;
  std::vector<std::string> PassedOver;
  // The charset it was read in when it was guessed, not told: "" for
  // UTF-8, or one that the input itself names.
  std::string GuessedCharset;
  std::optional<InputProblem> Problem;
};

// FullName() is the first names, a blank and the surname.
std::string FullName(const ContactText& text);

// ContactName() is how messages name a contact or person: its full name,
// its first 60 characters and "..." should it be longer, or "(no name)",
// made printable.
std::string ContactName(const ContactText& text);

// FieldName() is how messages name a field.
const char* FieldName(Field field);

// NormalizedLines() turns CR LF and lone CR line breaks into "\n".
std::string NormalizedLines(std::string text);

// Joined() is the parts that are not empty, with `separator` between.
std::string Joined(const std::vector<std::string>& parts, std::string_view separator);

// LowerAscii() is the text with A to Z in small letters.
std::string LowerAscii(std::string_view text);

// AppendLine() adds a line to a multi-line text; the first is moved in.
void AppendLine(std::string& text, std::string line);

}  // namespace tellora::interchange
