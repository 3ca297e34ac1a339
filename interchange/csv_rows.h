#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "interchange/contact.h"

namespace tellora::interchange {

// One record of a CSV text: the line it starts on, where it is in the
// text, its fields, and what was wrong with its quotes.
struct CsvRow {
  int Line = 0;
  std::size_t Start = 0;
  std::size_t End = 0;
  std::vector<std::string> Fields;
  std::string Problem;
};

// Reads the records of an RFC 4180 text whose fields are parted by a
// separator, one at a time: quoted fields may hold separators, doubled
// quotes and line breaks; blanks are part of a field; blank lines are
// passed over. Quotes out of place are read as well as they can be, as
// the common spreadsheets read them: a quote inside an unquoted field is a
// quote, and the text after a field's closing quote is part of it; a
// quoted field that is never closed ends with its line. Each such record
// tells so.
class CsvRecords {
 public:
  explicit CsvRecords(std::string_view text, char separator = ',')
      : text_(text), separator_(separator) {}

  // Next() reads the next record into `row`; false at the end of the text.
  bool Next(CsvRow& row);

 private:
  bool AtLineEnd() const;
  bool AtFieldEnd() const;
  void SkipLineEnd();
  std::string Field(CsvRow& row);
  std::string QuotedField(CsvRow& row);
  std::string UnclosedField(CsvRow& row, std::string field);

  std::string_view text_;
  char separator_;
  std::size_t at_ = 0;
  int line_ = 1;
};

// CsvRows() is every record of a text, read by CsvRecords.
std::vector<CsvRow> CsvRows(std::string_view text, char separator = ',');

// CsvSeparatorOf() is the separator a CSV's header line is parted by: a
// comma, a semicolon or a tab, whichever parts it into the most fields
// that `names` takes as column names, and of equals the most fields.
char CsvSeparatorOf(std::string_view headerLine, bool (*names)(std::string_view));

// CsvField() is one field as RFC 4180 writes it, always quoted.
std::string CsvField(std::string_view text);

}  // namespace tellora::interchange
