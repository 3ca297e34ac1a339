#pragma once

#include <span>
#include <string>
#include <string_view>

#include "interchange/contact.h"
#include "interchange/contact_text.h"
#include "interchange/vcard_writer.h"

// The formats contacts come in and go out as, one row each: adding a
// format is a row of the table and the functions it names.
namespace tellora::interchange {

// How an export is to be written, beside its contacts.
struct WriteOptions {
  VCardVersion Version = VCardVersion::V30;
};

struct ContactFormat {
  std::string_view Name;         // as --format names it
  std::string_view Description;  // for the help
  // Whether the format may name the charset of each value, so that its
  // text is read as it comes; else a text that is not UTF-8 is read as
  // Windows-1252 before it is read.
  bool NamesCharsets;
  // Detect() tells whether a text is in this format.
  bool (*Detect)(std::string_view text);
  // Read() reads the contacts of a text that Detect() took, stopping with
  // a problem after `mostContacts` of them.
  ContactsRead (*Read)(const HeldText& text, const std::string& inputName,
                       std::size_t mostContacts);
  // Begin() is what an export writes before its first contact.
  std::string (*Begin)();
  // Write() appends one contact to an export.
  void (*Write)(const ContactText& contact, const WriteOptions& options, std::string& out);
};

// ContactFormats() is the table, in the order an input's format is told.
std::span<const ContactFormat> ContactFormats();

// FormatNamed() is the format of a name, or nullptr.
const ContactFormat* FormatNamed(std::string_view name);

// FormatOfText() is the first format that takes the text, or nullptr.
const ContactFormat* FormatOfText(std::string_view text);

// VCardFormat() is the format an export takes unless told otherwise.
const ContactFormat& VCardFormat();

}  // namespace tellora::interchange
