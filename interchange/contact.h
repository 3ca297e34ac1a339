#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interchange/contact_text.h"

namespace tellora::interchange {

// One contact read from an input, before it becomes a person of the
// directory: the six fields as UTF-8 text with "\n" line breaks, and where
// it stands in its input.
struct Contact {
  ContactText Text;
  std::string Input;
  int Line = 0;
};

// What is wrong with an input, and on which line.
struct InputProblem {
  int Line = 0;
  std::string Message;
};

// What one input gave: its contacts, the kinds of data it held that have
// no place in a person (property or column names, with how often), or
// the problem that stopped the reading.
struct ContactsRead {
  std::vector<Contact> Contacts;
  std::map<std::string, int> NotKept;
  std::optional<InputProblem> Problem;
};

// One of several values of a kind (telephones, e-mail or postal
// addresses) that a contact offers.
struct Candidate {
  std::string Value;
  std::string Label;  // "home, cell", or the address book's own label
  int Rank = 100;     // lower is preferred
};

// What a contact offers beside its names, as an input gives it.
struct ContactDetails {
  std::vector<Candidate> Phones;
  std::vector<Candidate> EMails;
  std::vector<Candidate> Addresses;
  std::string Notes;
  std::vector<std::string> ExtraLines;  // "Organisation: ...", for the comments
};

// FillDetails() fills the telephone, e-mail and address each with its
// preferred candidate (the lowest rank, the first of equals), and the
// comments with the notes, then a line "Kind (label): value" for each
// other non-empty candidate, its line breaks as ", ", then the extra lines.
void FillDetails(ContactDetails details, ContactText& text);

// FullName() is the first names, a blank and the surname.
std::string FullName(const ContactText& text);

// ContactName() is how messages name a contact or person: its full name,
// or "(no name)", made printable.
std::string ContactName(const ContactText& text);

// Printable() is text from an input, fit for a message on a terminal: each
// control character, which could drive the terminal, as "?".
std::string Printable(std::string_view text);

// FieldName() is how messages name a field.
const char* FieldName(Field field);

// NamesOfFullName() splits a full name at its last blank into first names
// and surname; a single word is the surname.
void NamesOfFullName(const std::string& fullName, ContactText& text);

// NormalizedLines() turns CR LF and lone CR line breaks into "\n".
std::string NormalizedLines(std::string text);

// Joined() is the parts that are not empty, with `separator` between.
std::string Joined(const std::vector<std::string>& parts, std::string_view separator);

// LowerAscii() is the text with A to Z in small letters.
std::string LowerAscii(std::string_view text);

// AppendLine() adds a line to a multi-line text.
void AppendLine(std::string& text, const std::string& line);

}  // namespace tellora::interchange
