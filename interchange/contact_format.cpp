#include "interchange/contact_format.h"

#include <array>

#include "interchange/csv_reader.h"
#include "interchange/csv_writer.h"
#include "interchange/vcard_reader.h"

namespace tellora::interchange {

namespace {

std::string NothingFirst() { return ""; }

// A CSV's cards are made of its records, so its text is not shared.
ContactsRead ReadCsv(const HeldText& text, const std::string& inputName, std::size_t mostContacts) {
  return ReadCsvContacts(text.Text(), inputName, mostContacts);
}

void WriteVCard(const ContactText& contact, const WriteOptions& options, std::string& out) {
  out += VCardOf(contact, options.Version);
}

void WriteCsvRecord(const ContactText& contact, const WriteOptions&, std::string& out) {
  AppendCsvRecord(out, contact);
}

// A vCard is told by its first line; a CSV by a header that names at
// least one of a contact's fields, so it comes after.
constexpr std::array<ContactFormat, 2> Formats = {{
    {"vcard", "vCard: 2.1, 3.0, 4.0 in; 3.0 or 4.0 out", true, StartsVCard, ReadVCards,
     NothingFirst, WriteVCard},
    {"csv", "CSV with a header line (RFC 4180)", false, LooksLikeContactsCsv, ReadCsv, CsvHeader,
     WriteCsvRecord},
}};

}  // namespace

std::span<const ContactFormat> ContactFormats() { return Formats; }

const ContactFormat* FormatNamed(std::string_view name) {
  for (const ContactFormat& format : Formats)
    if (format.Name == name) return &format;
  return nullptr;
}

const ContactFormat* FormatOfText(std::string_view text) {
  for (const ContactFormat& format : Formats)
    if (format.Detect(text)) return &format;
  return nullptr;
}

const ContactFormat& VCardFormat() { return Formats.front(); }

}  // namespace tellora::interchange
