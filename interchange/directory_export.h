#pragma once

#include <string>
#include <vector>

#include "core/directory.h"
#include "interchange/charset.h"
#include "interchange/vcard_writer.h"

namespace tellora::interchange {

enum class ExportFormat { VCard, Csv };

// What an export wrote, and a line for each byte it could not carry.
struct Exported {
  std::string Text;
  std::vector<std::string> Notices;
};

// PersonText() is a person's fields as UTF-8 text; every byte written as
// "?" is added to `notices`, naming the person and the field.
Person PersonText(const Person& person, Charset charset, std::vector<std::string>& notices);

// ExportDirectory() writes every person, in the directory's order, as
// vCards or as CSV (one header line, then one record a person).
Exported ExportDirectory(const Directory& directory, Charset charset, ExportFormat format,
                         VCardVersion version);

// CsvHeader() is the header line of the CSV this program writes.
std::string CsvHeader();

}  // namespace tellora::interchange
