/*
 * Runs fuzz input through the import and gives the first broken promise as a short text, or ""
 * when none is. One check looks at the contacts as read, then at the persons made of them in each
 * charset and at the cards of contacts that did not come in whole. The other exports what was
 * imported and imports it again, both into the same directory and into an empty one.
 */
#include "fuzz/contact_invariants.h"

#include "core/utf8.h"
#include "interchange/contact_format.h"
#include "interchange/contact_input.h"
#include "interchange/directory_export.h"
#include "interchange/import_merge.h"
#include "interchange/vcard_reader.h"

namespace tellora::fuzz {

namespace {

using namespace tellora::interchange;

// The vCard reader as the sync gives it one card after another; the CSV
// reader as an import reaches it, after the input's charset.
interchange::ContactsRead ReadWith(std::string_view bytes, std::string_view reader) {
  if (reader == "vcard") return ReadVCards(bytes, "fuzz");
  return ReadContacts(bytes, "fuzz");
}

std::string TextBroken(const Contact& contact) {
  for (Field field : FileOrder)
    if (FirstInvalidUtf8(contact.Text.FieldText(field)) != std::string::npos)
      return "a field that is not UTF-8";
  // The end of the comments is still a valid place: with 10 bytes of them, 10 passes and 11 does
  // not.
  if (contact.NotesAt != std::string::npos && contact.NotesAt > contact.Text.Comments.size())
    return "notes beyond the comments";
  return "";
}

std::string PersonsBroken(const Directory& directory) {
  for (const Person& person : directory.Persons())
    for (Field field : FileOrder) {
      const std::string& bytes = person.FieldText(field);
      // The limit counts bytes in the file's charset, not characters, and a field of exactly
      // MaxFieldBytes passes.
      if (bytes.size() > MaxFieldBytes) return "a field longer than the file keeps";
      if (bytes.find('\0') != std::string::npos) return "a byte 0 in a field";
    }
  return "";
}

// A card kept aside must read back as a card of its own.
std::string KeptAsideBroken(const Contact& contact) {
  if (contact.Original.Text().empty()) return "a contact not whole without its card";
  const ContactsRead again = ReadVCards(contact.Original.Text(), "kept");
  // The card may come back as a contact or among the unread, but the two together must be one, so
  // a card that splits in two or vanishes is caught.
  if (again.Problem || again.Contacts.size() + again.Unread.size() != 1)
    return "a card kept aside that does not read back as one";
  return "";
}

}  // namespace

std::string ContactInvariantBroken(std::string_view bytes, std::string_view reader) {
  const ContactsRead read = ReadWith(bytes, reader);
  for (const Contact& contact : read.Contacts)
    if (std::string broken = TextBroken(contact); !broken.empty()) return broken;
  for (Charset charset : {Charset::Cp437, Charset::Windows1252}) {
    // Each charset starts from an empty directory, so the second outcome owes nothing to the
    // first.
    const ImportOutcome outcome = ImportContacts(Directory(), read.Contacts, {charset});
    if (std::string broken = PersonsBroken(outcome.Result); !broken.empty()) return broken;
    // NotWhole holds places in the list given to the import, so they index read.Contacts.
    for (std::size_t place : outcome.NotWhole)
      if (std::string broken = KeptAsideBroken(read.Contacts[place]); !broken.empty())
        return broken;
  }
  return "";
}

std::string RoundTripBroken(std::string_view bytes) {
  // One charset serves the imports and the exports alike, so a difference found below does not
  // come from a change of charset.
  const ImportOutcome first =
      ImportContacts(Directory(), ReadContacts(bytes, "fuzz").Contacts, {Charset::Cp437});
  if (!first.Ok()) return "";  // more than the directory holds: nothing to export
  const Directory& directory = first.Result;
  for (const char* format : {"vcard", "csv"})
    for (VCardVersion version : {VCardVersion::V30, VCardVersion::V40}) {
      const Exported exported =
          ExportDirectory(directory, Charset::Cp437, *FormatNamed(format), {version});
      const ContactsRead read = ReadContacts(exported.Text, "export");
      if (read.Problem) return "an export that does not read back";
      // The import result is a new directory, so `directory` stays the same for every format and
      // version tried.
      const ImportOutcome again = ImportContacts(directory, read.Contacts, {Charset::Cp437});
      if (!again.Added.empty()) return "an export that adds to its own directory";
      // Added says nothing of a person the export dropped or altered; comparing a fresh import
      // with the whole directory does.
      const ImportOutcome fresh = ImportContacts(Directory(), read.Contacts, {Charset::Cp437});
      if (fresh.Result != directory) return "an export that does not give back its persons";
    }
  return "";
}

}  // namespace tellora::fuzz
