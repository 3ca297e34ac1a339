/*
 * Builds the header line and the records of a CSV separately, each ending in its own CR LF, so a
 * caller puts the header first and then appends records one by one.
 */
#include "interchange/csv_writer.h"

#include <array>

#include "interchange/csv_rows.h"

namespace tellora::interchange {

namespace {

// AppendCsvRecord() writes values by FileOrder, so these names must keep that order.
constexpr std::array<const char*, 6> CsvColumns = {"Last Name", "First Name",     "Address",
                                                   "Phone",     "E-mail Address", "Notes"};

}  // namespace

std::string CsvHeader() {
  std::string header;
  for (const char* column : CsvColumns) {
    if (!header.empty()) header.push_back(',');
    header += CsvField(column);
  }
  return header + "\r\n";
}

void AppendCsvRecord(std::string& csv, const ContactText& contact) {
  const char* separator = "";
  for (Field field : FileOrder) {
    csv += separator;
    csv += CsvField(contact.FieldText(field));
    separator = ",";
  }
  csv += "\r\n";
}

}  // namespace tellora::interchange
