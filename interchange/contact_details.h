#pragma once

#include <string>
#include <vector>

#include "interchange/contact.h"

// What a card or a CSV record offers beside the names, and how it fills a
// contact's address, telephone, e-mail and comments.
namespace tellora::interchange {

// One of several values of a kind (telephones, e-mail or postal
// addresses) that a contact offers.
struct Candidate {
  std::string Value;
  std::string Label;  // "home, cell", or the address book's own label
  int Rank = 100;     // lower is preferred
  // A number one does not call to talk: a fax, pager, modem or text phone.
  bool NotForCalls = false;
};

// The lines of the comments beside the notes, in the order a user needs
// them most.
enum class ExtraKind { Organisation, Web, Other };

struct ExtraLine {
  ExtraKind Kind = ExtraKind::Other;
  std::string Text;  // "Organisation: Analytical Engines Ltd"
};

struct ContactDetails {
  std::vector<Candidate> Phones;
  std::vector<Candidate> EMails;
  std::vector<Candidate> Addresses;
  std::vector<ExtraLine> ExtraLines;
  std::string Notes;
};

// FillDetails() fills the telephone, e-mail and address each with its
// preferred candidate (the lowest rank, the first of equals; a telephone
// not for calls only when preferred), and the comments with a line
// "Kind (label): value" for each other candidate, its line breaks as ", "
// (the telephones, then the e-mails, then the addresses), then the extra
// lines by kind, then the notes.
void FillDetails(ContactDetails details, Contact& contact);

// IsNotForCalls() tells whether a telephone's type or label names a fax,
// a pager, a modem, a text phone or a telex.
bool IsNotForCalls(std::string_view typeOrLabel);

}  // namespace tellora::interchange
