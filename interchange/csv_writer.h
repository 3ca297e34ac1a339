#pragma once

#include <string>

#include "interchange/contact_text.h"

namespace tellora::interchange {

// CsvHeader() is the header line of the CSV this program writes: the six
// fields in the file's order, under names the common address books read.
std::string CsvHeader();

// AppendCsvRecord() appends a contact's record as RFC 4180 writes it, after
// the header: every field quoted, a CR LF at the end.
void AppendCsvRecord(std::string& csv, const ContactText& contact);

}  // namespace tellora::interchange
