#include "interchange/csv_columns.h"

#include <array>
#include <cstddef>

#include "interchange/contact.h"

namespace tellora::interchange {

namespace {

struct NamedColumn {
  std::string_view Header;  // in small letters
  ColumnRole Role;
  std::string_view Label = "";
  bool Preferred = false;
};

// Headers read by their whole name.
constexpr std::array<NamedColumn, 36> NamedColumns = {{
    {"last name", ColumnRole::Surname},
    {"family name", ColumnRole::Surname},
    {"surname", ColumnRole::Surname},
    {"first name", ColumnRole::FirstName},
    {"given name", ColumnRole::FirstName},
    {"first names", ColumnRole::FirstName},
    {"middle name", ColumnRole::MiddleName},
    {"additional name", ColumnRole::MiddleName},
    {"name prefix", ColumnRole::NamePrefix},
    {"title", ColumnRole::NamePrefix},
    {"name suffix", ColumnRole::NameSuffix},
    {"suffix", ColumnRole::NameSuffix},
    {"name", ColumnRole::FullName},
    {"display name", ColumnRole::FullName},
    {"full name", ColumnRole::FullName},
    {"notes", ColumnRole::Notes},
    {"comments", ColumnRole::Notes},
    {"address", ColumnRole::AddressWhole},
    {"home address", ColumnRole::AddressWhole, "home"},
    {"phone", ColumnRole::Phone},
    {"telephone", ColumnRole::Phone},
    {"primary phone", ColumnRole::Phone, "", true},
    {"e-mail address", ColumnRole::EMail},
    {"e-mail", ColumnRole::EMail},
    {"email", ColumnRole::EMail},
    {"email address", ColumnRole::EMail},
    {"primary email", ColumnRole::EMail},
    {"company", ColumnRole::Extra, "Organisation"},
    {"organization name", ColumnRole::Extra, "Organisation"},
    {"organization 1 - name", ColumnRole::Extra, "Organisation"},
    {"job title", ColumnRole::Extra, "Title"},
    {"organization title", ColumnRole::Extra, "Title"},
    {"organization 1 - title", ColumnRole::Extra, "Title"},
    {"birthday", ColumnRole::Extra, "Birthday"},
    {"nickname", ColumnRole::Extra, "Nickname"},
    {"web page", ColumnRole::Extra, "Web"},
}};

// The parts of a split address, in the order they are written out.
constexpr std::array<std::string_view, 11> AddressParts = {
    "street", "street 2", "street 3",    "extended address", "po box",        "city",
    "region", "state",    "postal code", "country",          "country/region"};

// Outlook's address groups ("Home Street", "Business City").
constexpr std::array<std::string_view, 3> AddressGroups = {"home", "business", "other"};

// Outlook's telephone columns without "phone" or "fax" in their name.
constexpr std::array<std::string_view, 4> OtherPhones = {"pager", "callback", "telex", "isdn"};

Column ColumnFor(ColumnRole role, std::string group = "", std::string label = "", int order = 0) {
  return {role, std::move(group), std::move(label), order, false};
}

std::ptrdiff_t AddressPartOrder(std::string_view part) {
  for (std::size_t i = 0; i < AddressParts.size(); ++i)
    if (AddressParts[i] == part) return static_cast<std::ptrdiff_t>(i);
  return -1;
}

// Google's numbered columns: "Phone 1 - Value", "E-mail 2 - Label",
// "Address 1 - City".
Column NumberedColumn(const std::string& header) {
  const std::size_t dash = header.find(" - ");
  const std::string group = header.substr(0, dash);
  const std::string part = header.substr(dash + 3);
  if (part == "label" || part == "type") return ColumnFor(ColumnRole::Label, group);
  if (group.starts_with("phone ") && part == "value") return ColumnFor(ColumnRole::Phone, group);
  if (group.starts_with("e-mail ") && part == "value") return ColumnFor(ColumnRole::EMail, group);
  if (group.starts_with("website ") && part == "value")
    return ColumnFor(ColumnRole::Extra, "", "Web");
  if (!group.starts_with("address ")) return {};
  if (part == "formatted") return ColumnFor(ColumnRole::AddressWhole, group);
  const std::ptrdiff_t order = AddressPartOrder(part);
  if (order < 0) return {};
  return ColumnFor(ColumnRole::AddressPart, group, "", static_cast<int>(order));
}

}  // namespace

Column ColumnOf(std::string_view headerText) {
  const std::size_t first = headerText.find_first_not_of(' ');
  const std::size_t last = headerText.find_last_not_of(' ');
  const std::string header =
      first == std::string_view::npos ? "" : LowerAscii(headerText.substr(first, last - first + 1));
  for (const NamedColumn& named : NamedColumns)
    if (named.Header == header)
      return {named.Role, "", std::string(named.Label), 0, named.Preferred};
  if (header.find(" - ") != std::string::npos) return NumberedColumn(header);
  for (std::string_view group : AddressGroups) {
    if (!header.starts_with(std::string(group) + " ")) continue;
    const std::ptrdiff_t order = AddressPartOrder(header.substr(group.size() + 1));
    if (order >= 0)
      return ColumnFor(ColumnRole::AddressPart, std::string(group), std::string(group),
                       static_cast<int>(order));
  }
  if (header.ends_with(" phone") || header.ends_with(" phone 2") || header.ends_with(" fax") ||
      header == "mobile number")
    return ColumnFor(ColumnRole::Phone, "", std::string(headerText));
  for (std::string_view phone : OtherPhones)
    if (header == phone) return ColumnFor(ColumnRole::Phone, "", std::string(headerText));
  if (header.starts_with("e-mail ") && header.ends_with(" address"))
    return ColumnFor(ColumnRole::EMail);
  return {};
}

}  // namespace tellora::interchange
