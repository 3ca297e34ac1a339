#pragma once

#include <string>
#include <string_view>

#include "interchange/contact_details.h"

namespace tellora::interchange {

// What a column of a contacts CSV holds, told by its header.
enum class ColumnRole {
  Surname,
  FirstName,
  MiddleName,
  NamePrefix,
  NameSuffix,
  FullName,
  Nickname,      // a name, and a line of the comments
  Organisation,  // the company's name, and a line of the comments
  Phone,
  EMail,
  AddressWhole,  // an address written out, on one or more lines
  AddressPart,   // one line of an address split into parts
  DatePart,      // the year, month or day of a date given in parts
  Groups,        // the address book's groups the contact is in
  Label,         // the label of a numbered phone, e-mail, address or other value
  Notes,
  Extra,    // kept as a line of the comments, under the column's label
  Default,  // the exporter's own setting: a line only when not at its default
  Derived,  // what the exporter makes of other columns: passed over
  NotKept,  // what has no place in a person (a photo)
  Unknown,  // kept as a line of the comments, under its header
};

struct Column {
  ColumnRole Role = ColumnRole::Unknown;
  // Which numbered value or address the column belongs to ("phone 1",
  // "home"), or which date its part is of ("birthday").
  std::string Group;
  // How the comments label its value ("Organisation", "Mobile Phone").
  std::string Label;
  int Order = 0;  // an address part's place in the address, a date part's in the date
  bool Preferred = false;
  ExtraKind Kind = ExtraKind::Other;
  std::string_view DefaultValue;  // for ColumnRole::Default
};

// ColumnOf() reads one header name: this program's own, and those of the
// common contact exports (Google Contacts, Outlook, Thunderbird).
Column ColumnOf(std::string_view header);

// NamesAField() tells whether a header names a column that a contact's
// name, telephone, e-mail, address or notes are read from.
bool NamesAField(std::string_view header);

}  // namespace tellora::interchange
