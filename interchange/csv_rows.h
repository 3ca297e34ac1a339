#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "interchange/contact.h"

namespace tellora::interchange {

// One record of a CSV text and the line it starts on.
struct CsvRow {
  int Line = 0;
  std::vector<std::string> Fields;
};

// CsvRows() reads the records of an RFC 4180 text: quoted fields may hold
// commas, doubled quotes and line breaks; blanks are part of a field;
// blank lines are passed over. A quote out of place is a problem.
std::variant<std::vector<CsvRow>, InputProblem> CsvRows(std::string_view text);

// CsvField() is one field as RFC 4180 writes it, always quoted.
std::string CsvField(std::string_view text);

}  // namespace tellora::interchange
