/*
 * Turns a directory into one text: PersonText() converts each person to UTF-8, and the format
 * appends the result to the string that Begin() started. What the conversion could not carry
 * gathers in the notices on the way.
 */
#include "interchange/directory_export.h"

#include "interchange/contact.h"

namespace tellora::interchange {

ContactText PersonText(const Person& person, Charset charset, std::vector<std::string>& notices) {
  ContactText text;
  std::vector<std::vector<std::string>> lost(FileOrder.size());
  for (std::size_t f = 0; f < FileOrder.size(); ++f)
    text.FieldText(FileOrder[f]) = TextOfBytes(person.FieldText(FileOrder[f]), charset, lost[f]);
  // A second pass, because the notices name the person from the converted text, which is complete
  // only once every field is filled.
  for (std::size_t f = 0; f < FileOrder.size(); ++f)
    for (const std::string& what : lost[f])
      notices.push_back(ContactName(text) + ": " + FieldName(FileOrder[f]) + ": " + what);
  return text;
}

Exported ExportDirectory(const Directory& directory, Charset charset, const ContactFormat& format,
                         const WriteOptions& options) {
  Exported exported;
  std::size_t bytes = 0;
  for (const Person& person : directory.Persons())
    for (Field field : FileOrder) bytes += person.FieldText(field).size();
  // Begin() comes before the reserve, as assigning its text could replace a buffer reserved
  // earlier.
  exported.Text = format.Begin();
  // Room for a vCard's fields, escaped, each in UTF-8 and some twice, and
  // for its names and UID.
  exported.Text.reserve(3 * bytes + 256 * directory.Persons().size());
  for (const Person& person : directory.Persons())
    format.Write(PersonText(person, charset, exported.Notices), options, exported.Text);
  return exported;
}

}  // namespace tellora::interchange
