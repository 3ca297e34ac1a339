#pragma once

#include <string>
#include <string_view>

namespace tellora::interchange {

// What a column of a contacts CSV holds, told by its header.
enum class ColumnRole {
  Surname,
  FirstName,
  MiddleName,
  NamePrefix,
  NameSuffix,
  FullName,
  Phone,
  EMail,
  AddressWhole,  // an address written out, on one or more lines
  AddressPart,   // one line of an address split into parts
  Label,         // the label of a numbered phone, e-mail or address
  Notes,
  Extra,  // kept as a line of the comments
  Unknown,
};

struct Column {
  ColumnRole Role = ColumnRole::Unknown;
  // Which numbered phone, e-mail or address the column belongs to
  // ("phone 1"), or which address its part is of ("home").
  std::string Group;
  // The label its header gives the value ("Mobile Phone", "home"), or
  // that of an extra ("Organisation").
  std::string Label;
  int Order = 0;  // an address part's place in the address
  bool Preferred = false;
};

// ColumnOf() reads one header name: this program's own, and those of the
// common contact exports (Google Contacts, Outlook).
Column ColumnOf(std::string_view header);

}  // namespace tellora::interchange
