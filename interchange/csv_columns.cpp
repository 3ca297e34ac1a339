/*
 * Works out from a CSV header alone what its column holds, for the exports of several address
 * books. ColumnOf() trims and lowers the header, looks it up whole in NamedColumns, then tries one
 * pattern after another, and calls the column Unknown when none fits. A pattern that does not fit
 * passes the header on to the next, except that NumberedColumn() has the last word on a header
 * with " - ". Columns that belong together, such as a numbered value and its label, get the same
 * group. Nothing is kept between calls.
 */
#include "interchange/csv_columns.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <sstream>
#include <vector>

#include "interchange/contact.h"

namespace tellora::interchange {

namespace {

// One row of the table of whole headers. The rows are filled in by position and leave out trailing
// members, so a new member belongs at the end, with a default.
struct NamedColumn {
  // Compared with what Normalised() returns, so a row with a capital letter would never match. The
  // table's size must equal its number of rows: a spare row would have an empty header, and a
  // blank column would match it.
  std::string_view Header;  // in small letters
  ColumnRole Role;
  // Several headers may share a label: "web page" and "website" both give "Web".
  std::string_view Label = "";
  ExtraKind Kind = ExtraKind::Other;
  // Set for "primary phone" and "primary email", which the patterns further down could not tell
  // from other telephones and e-mails.
  bool Preferred = false;
  // Given in the rows with the role Default, in small letters like the headers: "normal" for
  // "priority".
  std::string_view DefaultValue = "";
};

constexpr ExtraKind OrganisationKind = ExtraKind::Organisation;

// Headers read by their whole name: this program's, Google's, Outlook's
// and Thunderbird's.
constexpr std::array<NamedColumn, 55> NamedColumns = {{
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
    {"nickname", ColumnRole::Nickname, "Nickname"},
    {"notes", ColumnRole::Notes},
    {"comments", ColumnRole::Notes},
    {"address", ColumnRole::AddressWhole},
    {"phone", ColumnRole::Phone},
    {"telephone", ColumnRole::Phone},
    {"primary phone", ColumnRole::Phone, "", ExtraKind::Other, true},
    {"e-mail address", ColumnRole::EMail},
    {"e-mail", ColumnRole::EMail},
    {"email", ColumnRole::EMail},
    {"email address", ColumnRole::EMail},
    {"primary email", ColumnRole::EMail, "", ExtraKind::Other, true},
    {"secondary email", ColumnRole::EMail},
    {"company", ColumnRole::Organisation, "Organisation", OrganisationKind},
    {"organization", ColumnRole::Organisation, "Organisation", OrganisationKind},
    {"organization name", ColumnRole::Organisation, "Organisation", OrganisationKind},
    {"department", ColumnRole::Extra, "Department", OrganisationKind},
    {"organization department", ColumnRole::Extra, "Department", OrganisationKind},
    {"job title", ColumnRole::Extra, "Title", OrganisationKind},
    {"organization title", ColumnRole::Extra, "Title", OrganisationKind},
    {"web page", ColumnRole::Extra, "Web", ExtraKind::Web},
    {"website", ColumnRole::Extra, "Web", ExtraKind::Web},
    {"birthday", ColumnRole::Extra, "Birthday"},
    {"anniversary", ColumnRole::Extra, "Anniversary"},
    {"labels", ColumnRole::Groups, "Groups"},
    {"group membership", ColumnRole::Groups, "Groups"},
    {"categories", ColumnRole::Extra, "Categories"},
    {"photo", ColumnRole::NotKept},
    {"priority", ColumnRole::Default, "Priority", ExtraKind::Other, false, "normal"},
    {"sensitivity", ColumnRole::Default, "Sensitivity", ExtraKind::Other, false, "normal"},
    {"private", ColumnRole::Default, "Private", ExtraKind::Other, false, "false"},
    {"gender", ColumnRole::Default, "Gender", ExtraKind::Other, false, "unspecified"},
    {"e-mail type", ColumnRole::Default, "E-mail type", ExtraKind::Other, false, "smtp"},
    {"e-mail 2 type", ColumnRole::Default, "E-mail 2 type", ExtraKind::Other, false, "smtp"},
    {"e-mail 3 type", ColumnRole::Default, "E-mail 3 type", ExtraKind::Other, false, "smtp"},
    {"e-mail display name", ColumnRole::Derived},
    {"e-mail 2 display name", ColumnRole::Derived},
    {"e-mail 3 display name", ColumnRole::Derived},
    {"file as", ColumnRole::Derived},
    {"initials", ColumnRole::Derived},
}};

// The parts of a split address, in the order they are written out.
constexpr std::array<std::string_view, 16> AddressParts = {
    "street",  "address",        "street 2", "address 2",     "street 3", "extended address",
    "po box",  "address po box", "city",     "region",        "state",    "postal code",
    "zipcode", "zip code",       "country",  "country/region"};

// The address groups of Outlook ("Home Street") and Thunderbird ("Work City").
constexpr std::array<std::string_view, 4> AddressGroups = {"home", "business", "work", "other"};

// Telephone columns whose names do not end in "phone", "fax" or "number".
constexpr std::array<std::string_view, 6> OtherPhones = {"pager", "callback", "telex",
                                                         "isdn",  "mobile",   "cell"};

// The words beside "e-mail" in the name of an e-mail column, and the label
// they give it.
constexpr std::array<std::pair<std::string_view, std::string_view>, 11> EMailWords = {{
    {"address", ""},
    {"1", ""},
    {"2", ""},
    {"3", ""},
    {"home", "home"},
    {"work", "work"},
    {"business", "work"},
    {"other", "other"},
    {"personal", "home"},
    {"(home)", "home"},
    {"(work)", "work"},
}};

// What Google's numbered groups hold ("Relation 1 - Value"), beside
// phones, e-mails and addresses, and how the comments label it.
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> NumberedExtras = {{
    {"website ", "Web"},
    {"relation ", "Relation"},
    {"event ", "Event"},
    {"im ", "IM"},
    {"custom field ", "Custom field"},
    {"external id ", "External ID"},
}};

// Builds a column that is not preferred and has no default value; only rows of NamedColumns set
// these two. The members are filled in by position, so the order here must follow that of Column.
Column ColumnFor(ColumnRole role, std::string group = "", std::string label = "", int order = 0,
                 ExtraKind kind = ExtraKind::Other) {
  return {role, std::move(group), std::move(label), order, false, kind, ""};
}

// The place in AddressParts serves as the part's order within its address: "city" gives 8 and
// "country" 14. Moving an entry of that table therefore changes how addresses are put together. -1
// means the word is no address part.
std::ptrdiff_t AddressPartOrder(std::string_view part) {
  auto found = std::find(AddressParts.begin(), AddressParts.end(), part);
  return found == AddressParts.end() ? -1 : found - AddressParts.begin();
}

// Google's numbered organisation columns: "Organization 1 - Title".
Column OrganisationColumn(const std::string& part, std::string_view header) {
  // The label is the same as that of the "company" and "organization" rows of NamedColumns, so the
  // comments name an organisation alike whichever header it came from.
  if (part == "name")
    return ColumnFor(ColumnRole::Organisation, "", "Organisation", 0, OrganisationKind);
  if (part == "title") return ColumnFor(ColumnRole::Extra, "", "Title", 0, OrganisationKind);
  if (part == "department")
    return ColumnFor(ColumnRole::Extra, "", "Department", 0, OrganisationKind);
  if (part == "type") return ColumnFor(ColumnRole::Derived);
  // Any other part is kept as a comment line under its own header, so that its value can still be
  // told apart.
  return ColumnFor(ColumnRole::Extra, "", std::string(header), 0, OrganisationKind);
}

// Google's numbered columns: "Phone 1 - Value", "E-mail 2 - Label",
// "Address 1 - City", "Relation 1 - Value".
Column NumberedColumn(const std::string& header, std::string_view original) {
  // The header must contain " - ", which ColumnOf() checks: without it, npos + 3 would wrap round
  // to 2 and `part` would be a wrong piece of the header. "phone 1 - value" splits at 7 into the
  // group "phone 1" and, from 10 on, the part "value".
  const std::size_t dash = header.find(" - ");
  const std::string group = header.substr(0, dash);
  const std::string part = header.substr(dash + 3);
  // Comes before the test for labels, which would otherwise take "Organization 1 - Type" for the
  // label of a value.
  if (group.starts_with("organization ")) return OrganisationColumn(part, original);
  // The label's group is the text before the dash, the same as its value's: "Phone 1 - Label" and
  // "Phone 1 - Value" both get "phone 1", which is what ties them together.
  if (part == "label" || part == "type") return ColumnFor(ColumnRole::Label, group);
  if (group.starts_with("phone ") && part == "value") return ColumnFor(ColumnRole::Phone, group);
  if (group.starts_with("e-mail ") && part == "value") return ColumnFor(ColumnRole::EMail, group);
  // Each start ends in a blank, so "im " takes "im 1" but not "image 1".
  for (const auto& [start, label] : NumberedExtras)
    if (group.starts_with(start) && part == "value")
      return ColumnFor(ColumnRole::Extra, group, std::string(label), 0,
                       label == "Web" ? ExtraKind::Web : ExtraKind::Other);
  if (group.starts_with("address ")) {
    if (part == "formatted") return ColumnFor(ColumnRole::AddressWhole, group);
    // A part that AddressParts does not list falls through to Unknown below, which keeps the
    // header as the label.
    if (const std::ptrdiff_t order = AddressPartOrder(part); order >= 0)
      return ColumnFor(ColumnRole::AddressPart, group, "", static_cast<int>(order));
  }
  return ColumnFor(ColumnRole::Unknown, "", std::string(original));
}

// Outlook's "Business Postal Code", Thunderbird's "Home ZipCode".
std::optional<Column> AddressPartColumn(const std::string& header) {
  for (std::string_view group : AddressGroups) {
    // The blank after the group keeps "homepage" from counting as something of "home".
    if (!header.starts_with(std::string(group) + " ")) continue;
    const std::ptrdiff_t order = AddressPartOrder(header.substr(group.size() + 1));
    // "Home City" becomes part 8 of the group "home". "Home Phone" names no address part, so it
    // ends in nullopt and is left for IsPhoneHeader().
    if (order >= 0)
      return ColumnFor(ColumnRole::AddressPart, std::string(group), std::string(group),
                       static_cast<int>(order));
  }
  return std::nullopt;
}

// Thunderbird's "Birth Year", "Birth Month", "Birth Day", and the same of
// the anniversary.
std::optional<Column> DatePartColumn(const std::string& header) {
  // A part's place here is its order in the date, year first: "Birth Month" gets the group
  // "Birthday" and the order 1. The shared group is what joins the three columns of one date.
  constexpr std::array<std::string_view, 3> Parts = {" year", " month", " day"};
  for (std::string_view date : {"birth", "anniversary"})
    for (std::size_t order = 0; order < Parts.size(); ++order)
      if (header == std::string(date) + std::string(Parts[order]))
        return ColumnFor(ColumnRole::DatePart, date == "birth" ? "Birthday" : "Anniversary", "",
                         static_cast<int>(order));
  return std::nullopt;
}

bool IsPhoneHeader(const std::string& header) {
  // The blank at the start of each ending asks for a word before it: "home phone" matches here,
  // while "phone" alone is a row of NamedColumns. The first ending that fits decides, and "e-mail
  // number" is the one header it turns down.
  for (std::string_view end : {" phone", " phone 2", " fax", " number"})
    if (header.ends_with(end)) return header != "e-mail number";
  // "Phone Work", "Fax Home", "Mobile Private".
  for (std::string_view start : {"phone ", "fax ", "mobile "})
    if (header.starts_with(start)) return true;
  return std::find(OtherPhones.begin(), OtherPhones.end(), header) != OtherPhones.end();
}

// An e-mail column of any exporter: "E-mail 2 Address", "Email Home",
// "Work Email"; its label from the words beside "e-mail".
std::optional<Column> EMailColumn(const std::string& header) {
  // Goes through the header word by word, in any order, and takes it only if every word is known.
  // "Work Email" and "Email Work" therefore both get the label "work".
  std::istringstream words(header);
  bool named = false;
  std::string label;
  for (std::string word; words >> word;) {
    if (word == "e-mail" || word == "email") {
      named = true;
      continue;
    }
    auto known = std::find_if(EMailWords.begin(), EMailWords.end(),
                              [&](const auto& entry) { return entry.first == word; });
    // One unknown word refuses the whole header: "E-mail Signature" is not taken for an address.
    if (known == EMailWords.end()) return std::nullopt;
    // Words with an empty label leave an earlier one in place, so "Work Email Address" stays
    // "work"; of two words with labels the later wins.
    if (!known->second.empty()) label = known->second;
  }
  // "Address 2" consists of known words only, but without "e-mail" or "email" among them it is no
  // e-mail column.
  if (!named) return std::nullopt;
  return ColumnFor(ColumnRole::EMail, "", label);
}

// Thunderbird's "Web Page 1" and "Web Page 2".
bool IsNumberedWebPage(const std::string& header) {
  // "web page " has 9 characters, and from there on only digits may follow. Normalised() leaves no
  // blank at the end, so a header that starts this way has at least one character after it.
  return header.starts_with("web page ") &&
         header.find_first_not_of("0123456789", 9) == std::string::npos;
}

// Trims blanks only, so a tab at either end stays and keeps the header from matching a row. A
// header that is empty or all blanks gives "".
std::string Normalised(std::string_view headerText) {
  const std::size_t first = headerText.find_first_not_of(' ');
  const std::size_t last = headerText.find_last_not_of(' ');
  return first == std::string_view::npos ? ""
                                         : LowerAscii(headerText.substr(first, last - first + 1));
}

}  // namespace

Column ColumnOf(std::string_view headerText) {
  const std::string header = Normalised(headerText);
  // The whole name goes first, as the patterns would read some of these headers otherwise:
  // "primary phone" also ends in " phone" and would lose its preference there.
  for (const NamedColumn& named : NamedColumns)
    if (named.Header == header)
      return {named.Role,      "",         std::string(named.Label), 0,
              named.Preferred, named.Kind, named.DefaultValue};
  // Must come before IsPhoneHeader(), which takes whatever starts with "phone ": "Phone 1 - Label"
  // would become a telephone number instead of the label of one.
  if (header.find(" - ") != std::string::npos) return NumberedColumn(header, headerText);
  if (auto column = AddressPartColumn(header)) return *column;
  if (auto column = DatePartColumn(header)) return *column;
  if (auto column = EMailColumn(header)) return *column;
  // The label is the header as it was given, "Business Fax", so the word that tells a fax from a
  // telephone is not lost.
  if (IsPhoneHeader(header)) return ColumnFor(ColumnRole::Phone, "", std::string(headerText));
  if (IsNumberedWebPage(header)) return ColumnFor(ColumnRole::Extra, "", "Web", 0, ExtraKind::Web);
  // The label keeps the original header, blanks and capitals included, so that the user can
  // recognise the column.
  return ColumnFor(ColumnRole::Unknown, "", std::string(headerText));
}

bool NamesAField(std::string_view header) {
  // Counts the columns that can fill a name, address, telephone, e-mail or the notes. A header
  // such as "Birthday" or "Priority" is recognised by ColumnOf() but does not count, as tables of
  // other things may have one too.
  switch (ColumnOf(header).Role) {
    case ColumnRole::Surname:
    case ColumnRole::FirstName:
    case ColumnRole::MiddleName:
    case ColumnRole::NamePrefix:
    case ColumnRole::NameSuffix:
    case ColumnRole::FullName:
    case ColumnRole::Nickname:
    case ColumnRole::Organisation:
    case ColumnRole::Phone:
    case ColumnRole::EMail:
    case ColumnRole::AddressWhole:
    case ColumnRole::AddressPart:
    case ColumnRole::Notes: return true;
    // A role added to ColumnRole ends up here and does not count until it is listed above.
    default: return false;
  }
}

}  // namespace tellora::interchange
