#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/person.h"
#include "interchange/charset.h"
#include "interchange/contact.h"

namespace tellora::interchange {

// A contact as a person of the directory, and what it lost on the way.
struct FittedPerson {
  Person Fields;
  // Each loss, for a message after the contact's name: a character
  // written as its closest letter or "?" ...
  std::vector<std::string> Characters;
  // ... and a field cut, or a line of the comments left out.
  std::vector<std::string> Cuts;
  // The fields that were too long for the file, with their length.
  std::vector<std::pair<Field, std::size_t>> TooLong;
};

// FitPerson() turns a contact's text into the bytes of the file's charset
// and fits each field into the 255 bytes the file keeps: a longer one is
// cut there (never between the CR and LF of a line break), but the
// comments keep whole lines in their order (the other telephones, e-mails
// and addresses, the organisation, web pages and the rest) as far as
// they fit, and then as much of the notes as still fits.
// With OtherLetters::Avoided, a character whose byte would speak for the
// other charset is written as its closest letter (BytesOfText()).
FittedPerson FitPerson(const Contact& contact, Charset charset,
                       OtherLetters others = OtherLetters::Allowed);

// MayLoseAnything() tells whether FitPerson() could lose anything of the
// text, in either charset: false for a text of printable ASCII, tabs and
// line breaks whose every field fits the file whole.
bool MayLoseAnything(const ContactText& text);

}  // namespace tellora::interchange
