#include "interchange/directory_export.h"

#include <array>

#include "interchange/contact.h"
#include "interchange/csv_rows.h"

namespace tellora::interchange {

namespace {

// The CSV columns, in the file's order of the fields; the names are those
// the common address books read.
constexpr std::array<const char*, 6> CsvColumns = {"Last Name", "First Name",     "Address",
                                                   "Phone",     "E-mail Address", "Notes"};

std::string CsvRecord(const Person& text) {
  std::string record;
  for (Field field : FileOrder) {
    if (!record.empty()) record.push_back(',');
    record += CsvField(text.FieldText(field));
  }
  return record + "\r\n";
}

}  // namespace

Person PersonText(const Person& person, Charset charset, std::vector<std::string>& notices) {
  Person text;
  std::vector<std::vector<std::string>> lost(FileOrder.size());
  for (std::size_t f = 0; f < FileOrder.size(); ++f)
    text.FieldText(FileOrder[f]) = TextOfBytes(person.FieldText(FileOrder[f]), charset, lost[f]);
  for (std::size_t f = 0; f < FileOrder.size(); ++f)
    for (const std::string& what : lost[f])
      notices.push_back(ContactName(text) + ": " + FieldName(FileOrder[f]) + ": " + what);
  return text;
}

std::string CsvHeader() {
  std::string header;
  for (const char* column : CsvColumns) {
    if (!header.empty()) header.push_back(',');
    header += CsvField(column);
  }
  return header + "\r\n";
}

Exported ExportDirectory(const Directory& directory, Charset charset, ExportFormat format,
                         VCardVersion version) {
  Exported exported;
  std::size_t bytes = 0;
  for (const Person& person : directory.Persons())
    for (Field field : FileOrder) bytes += person.FieldText(field).size();
  exported.Text.reserve(3 * bytes + 256 * static_cast<std::size_t>(directory.Count()));
  if (format == ExportFormat::Csv) exported.Text += CsvHeader();
  for (const Person& person : directory.Persons()) {
    Person text = PersonText(person, charset, exported.Notices);
    exported.Text += format == ExportFormat::Csv ? CsvRecord(text) : VCardOf(text, version);
  }
  return exported;
}

}  // namespace tellora::interchange
