#pragma once

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "interchange/contact.h"
#include "interchange/contact_text.h"

namespace tellora::interchange {

// How a test failure shows a contact's text: its six fields.
inline void PrintTo(const ContactText& text, std::ostream* out) {
  const char* separator = "{";
  for (Field field : FileOrder) {
    *out << separator << '"' << text.FieldText(field) << '"';
    separator = ", ";
  }
  *out << "}";
}

}  // namespace tellora::interchange

namespace tellora::interchange::testing {

// The folder of the sample exports.
inline const std::filesystem::path FixtureFolder = TELLORA_CARD_FIXTURES;

// Text() is a person's six fields, in the file's order.
inline ContactText Text(std::string surname, std::string firstNames, std::string address,
                        std::string phone, std::string email, std::string comments) {
  return {std::move(surname), std::move(firstNames), std::move(address),
          std::move(phone),   std::move(email),      std::move(comments)};
}

// ContactOf() is a contact of the text, as an input at a line gives it.
inline Contact ContactOf(const ContactText& text, std::string input = "in.vcf", int line = 1) {
  Contact contact;
  contact.Text = text;
  contact.Input = std::move(input);
  contact.Line = line;
  return contact;
}

// AsPerson() is a person whose fields hold the text's bytes unchanged, as
// the file keeps a text of ASCII without line breaks.
inline Person AsPerson(const ContactText& text) {
  return {text.Surname, text.FirstNames, text.Address, text.Phone, text.EMail, text.Comments};
}

// A sample export as a real program writes it, and what it must import as.
struct Fixture {
  std::string File;
  std::vector<ContactText> Persons;
  std::map<std::string, int> NotKept;
};

// Fixtures() are the samples: a phone's vCard 2.1, an address book's 3.0
// with grouped items and a byte order mark, a 4.0, a Google Contacts CSV
// and an Outlook CSV.
std::vector<Fixture> Fixtures();

}  // namespace tellora::interchange::testing
