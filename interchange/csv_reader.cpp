/*
 * Turns a CSV of contacts into Contact records, matching each row's fields by position with the
 * columns its header names. ReadCsvContacts() finds the layout, reads the header once and hands
 * the rows one at a time to a single RowReader, which writes into the shared ContactsRead. For
 * each row the reader clears its state, sends the fields to gatherers by column role, then
 * assembles names, addresses and dates. Alongside the contact it builds a card of the row's
 * values, kept when something may not come in whole or the row cannot be named.
 */
#include "interchange/csv_reader.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "core/person.h"
#include "interchange/card_builder.h"
#include "interchange/contact_details.h"
#include "interchange/contact_names.h"
#include "interchange/csv_columns.h"
#include "interchange/csv_rows.h"
#include "interchange/person_fitting.h"

namespace tellora::interchange {

namespace {

// Google writes several values of one of its numbered columns ("Phone 1 -
// Value") separated thus; in any other column the same letters are text.
constexpr std::string_view ValueSeparator = " ::: ";

// Google marks the preferred of several values by its label.
constexpr std::string_view PreferredMark = "* ";

// Outlook writes an unknown birthday as a date of zeros.
constexpr std::string_view NoDate = "0/0/00";

// The groups Google puts every contact in, which say nothing of it.
constexpr std::array<std::string_view, 2> EveryonesGroups = {"* myContacts", "* starred"};

// Splits at each separator and keeps the rest as the last value, so a field without one comes back
// whole. In "555 ::: 777" the separator is found at 3 and is 5 long, so the second value starts at
// 8.
std::vector<std::string> SeparateValues(const std::string& field) {
  std::vector<std::string> values;
  std::size_t start = 0;
  for (std::size_t at; (at = field.find(ValueSeparator, start)) != std::string::npos;) {
    values.push_back(field.substr(start, at - start));
    start = at + ValueSeparator.size();
  }
  values.push_back(field.substr(start));
  return values;
}

// The groups a contact is in, but those every contact is in.
std::string GroupsOf(const std::string& field) {
  // "* myContacts ::: Friends ::: Family" becomes "Friends, Family". A contact in none but
  // everyone's groups leaves nothing to join, and TakeExtra() writes no line for an empty value.
  std::vector<std::string> groups = SeparateValues(field);
  std::erase_if(groups, [](const std::string& group) {
    return std::find(EveryonesGroups.begin(), EveryonesGroups.end(), group) !=
           EveryonesGroups.end();
  });
  return Joined(groups, ", ");
}

// The parts of a date given in columns of its own, as "1815-12-10".
std::string DateOf(std::map<int, std::string> parts) {
  std::vector<std::string> written;
  // The map yields the parts by their order, whatever the order of the columns. Those after order
  // 0 are padded to two digits, so 1815, 12 and 9 give "1815-12-09". Read() passes over empty
  // fields, so a part not given is left out: 12 and 10 alone give "12-10". The map is a copy,
  // which the padding may change.
  for (auto& [order, part] : parts) {
    if (order > 0 && part.size() == 1) part.insert(part.begin(), '0');
    written.push_back(part);
  }
  return Joined(written, "-");
}

// The labels of the numbered groups in one row ("phone 1" -> "Mobile").
std::unordered_map<std::string, std::string> GroupLabels(const std::vector<Column>& columns,
                                                         const std::vector<std::string>& fields) {
  std::unordered_map<std::string, std::string> labels;
  // A row may have fewer or more fields than the header has columns, so both lengths bound the
  // loop.
  for (std::size_t i = 0; i < fields.size() && i < columns.size(); ++i)
    if (columns[i].Role == ColumnRole::Label) labels[columns[i].Group] = fields[i];
  return labels;
}

// A split address, or one written out, being gathered from its columns.
struct RowAddress {
  std::string Whole;
  std::vector<std::pair<int, std::string>> Parts;
  std::string Label;

  // An address written out wins over its parts, which would repeat it. Otherwise the parts become
  // lines by their order, and the stable sort leaves parts of equal order as the columns gave
  // them.
  std::string Written() {
    if (!Whole.empty()) return Whole;
    std::stable_sort(Parts.begin(), Parts.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string written;
    for (const auto& part : Parts) AppendLine(written, part.second);
    return written;
  }
};

// Reads one row after another with the same members, so whatever a row gathers must be reset in
// Start(). The columns, the headers and the result are held by reference: they must outlive the
// reader, and the columns must match the headers one for one.
class RowReader {
 public:
  RowReader(const std::vector<Column>& columns, const std::vector<std::string>& headers,
            ContactsRead& read)
      : columns_(columns), headers_(headers), read_(read) {}

  // Changes the row, as Start() normalizes its fields in place.
  void Read(CsvRow& row, const std::string& inputName) {
    Start(row);
    for (std::size_t i = 0; i < row.Fields.size(); ++i) {
      // No gatherer is handed an empty field, so an empty column can neither take the place of a
      // first value nor make a line with a label alone.
      if (row.Fields[i].empty()) continue;
      if (i < columns_.size())
        Take(columns_[i], headers_[i], row.Fields[i]);
      else
        TakeBeyondTheHeader(i, row.Fields[i]);
    }
    Finish(row, inputName);
  }

 private:
  void Start(CsvRow& row) {
    // This comes before GroupLabels() below, so that the labels are taken from normalized text
    // too.
    for (std::string& field : row.Fields) field = NormalizedLines(std::move(field));
    names_.clear();
    names_parts_ = {};
    details_ = {};
    addresses_.clear();
    address_of_group_.clear();
    dates_.clear();
    not_kept_.clear();
    full_name_header_.clear();
    passed_over_.clear();
    // OriginalCard() may have moved the last row's card away, and Finish() moves the details and
    // lists, so each is set afresh rather than trusted to be empty.
    card_ = CardBuilder();
    // All labels are read before any value is taken, so a label column may stand after the values
    // it labels.
    labels_ = GroupLabels(columns_, row.Fields);
    if (!row.Problem.empty())
      passed_over_.push_back("line " + std::to_string(row.Line) + ", " + row.Problem);
    // Twelve fields under ten headers are told as "12 fields, but the header names 10". The entry
    // also makes Finish() keep the card, the one place where the surplus values go.
    if (row.Fields.size() > headers_.size())
      passed_over_.push_back("line " + std::to_string(row.Line) + ", " +
                             std::to_string(row.Fields.size()) + " fields, but the header names " +
                             std::to_string(headers_.size()));
  }

  // The label this row gives the column's group, or an empty string, on which the callers fall
  // back to the column's own label.
  std::string GroupLabel(const Column& column) const {
    if (column.Group.empty()) return "";
    auto found = labels_.find(column.Group);
    return found == labels_.end() ? "" : found->second;
  }

  void Take(const Column& column, const std::string& header, const std::string& field) {
    switch (column.Role) {
      case ColumnRole::Surname:
      case ColumnRole::FirstName:
      case ColumnRole::MiddleName:
      case ColumnRole::NamePrefix:
      case ColumnRole::NameSuffix: names_[column.Role].push_back(field); break;
      case ColumnRole::FullName:
        // The first full name column that has a value is the one Finish() names if the full name
        // is not kept.
        if (full_name_header_.empty()) full_name_header_ = header;
        names_[column.Role].push_back(field);
        break;
      case ColumnRole::Phone:
      case ColumnRole::EMail: TakeCandidate(column, field); break;
      case ColumnRole::AddressWhole:
      case ColumnRole::AddressPart: TakeAddress(column, field); break;
      case ColumnRole::Notes:
        AppendLine(details_.Notes, field);
        card_.Add("NOTE", field);
        break;
      case ColumnRole::Nickname:
      case ColumnRole::Organisation: TakeNameLike(column, field); break;
      // Parts are gathered by date and place, and put together in Finish() once all columns have
      // been seen.
      case ColumnRole::DatePart: dates_[column.Group][column.Order] = field; break;
      case ColumnRole::Groups: TakeExtra(column, GroupsOf(field)); break;
      case ColumnRole::Extra:
        if (field != NoDate) TakeExtra(column, field);
        break;
      case ColumnRole::Default:
        // The field is lowered before it is compared, so a DefaultValue has to be in lower case to
        // match at all.
        if (LowerAscii(field) != column.DefaultValue) TakeExtra(column, field);
        break;
      case ColumnRole::Unknown: TakeExtra(column, field); break;
      case ColumnRole::NotKept:
        // Counted by header over the whole input, and listed for this contact as well. The list
        // makes Finish() keep the card, which holds the value itself.
        ++read_.NotKept[header];
        not_kept_.push_back(header);
        card_.AddLabelled("X-CSV-FIELD", field, header);
        break;
      // Labels were already read by GroupLabels() in Start().
      case ColumnRole::Label:
      case ColumnRole::Derived: break;
    }
  }

  void TakeCandidate(const Column& column, const std::string& field) {
    std::string label = column.Label;
    // Rank 1 marks a preferred value and 100 any other. The column can give it, or the row's label
    // can: "* Mobile" becomes the label "Mobile" with rank 1.
    int rank = column.Preferred ? 1 : 100;
    if (std::string groupLabel = GroupLabel(column); !groupLabel.empty()) {
      label = std::move(groupLabel);
      if (label.starts_with(PreferredMark)) {
        label.erase(0, PreferredMark.size());
        rank = 1;
      }
    }
    const bool phone = column.Role == ColumnRole::Phone;
    std::vector<Candidate>& candidates = phone ? details_.Phones : details_.EMails;
    // Only a column of a group is split into several values. These share one label and one rank,
    // and keep their order in the field.
    const bool numbered = !column.Group.empty();
    for (std::string& value : numbered ? SeparateValues(field) : std::vector<std::string>{field}) {
      card_.AddLabelled(phone ? "TEL" : "EMAIL", value, label);
      candidates.push_back({value, label, rank, phone && IsNotForCalls(label)});
    }
  }

  void TakeAddress(const Column& column, const std::string& field) {
    const bool whole = column.Role == ColumnRole::AddressWhole;
    // Two addresses written out in one group ("Address" and "Home
    // Address") are two addresses.
    auto found = address_of_group_.find(column.Group);
    // Parts join the group's latest address, whether or not it is also written out. Only a second
    // whole address opens another entry, and the group then points to that one. The map holds
    // places in addresses_, not pointers, as the vector may move its entries when it grows.
    if (found == address_of_group_.end() || (whole && !addresses_[found->second].Whole.empty())) {
      found = address_of_group_.insert_or_assign(column.Group, addresses_.size()).first;
      addresses_.emplace_back();
    }
    RowAddress& address = addresses_[found->second];
    address.Label = column.Label;
    // The label the row gives its group, if there is one, replaces the column's.
    if (std::string label = GroupLabel(column); !label.empty()) address.Label = label;
    if (whole)
      address.Whole = field;
    else
      address.Parts.emplace_back(column.Order, field);
  }

  void TakeNameLike(const Column& column, const std::string& field) {
    std::string& name =
        column.Role == ColumnRole::Nickname ? names_parts_.Nickname : names_parts_.Organisation;
    // The first value becomes the name, while later ones are still written to the comments and the
    // card. GatherNames() leaves both of these names as they are set here.
    if (name.empty()) name = field;
    details_.ExtraLines.push_back({column.Kind, column.Label + ": " + field});
    card_.Add(column.Role == ColumnRole::Nickname ? "NICKNAME" : "ORG", field);
  }

  void TakeExtra(const Column& column, const std::string& value) {
    if (value.empty()) return;
    const std::string groupLabel = GroupLabel(column);
    // A column labelled "Website" whose group is labelled "Work" in this row gives "Website
    // (Work)".
    const std::string label = column.Label + (groupLabel.empty() ? "" : " (" + groupLabel + ")");
    details_.ExtraLines.push_back({column.Kind, label + ": " + value});
    card_.AddLabelled("X-CSV-FIELD", value, label);
  }

  // Without a header there is no role, so the value goes to the card alone. Places count from 0
  // but are told from 1: place 10 is "Column 11".
  void TakeBeyondTheHeader(std::size_t place, const std::string& field) {
    card_.AddLabelled("X-CSV-FIELD", field, "Column " + std::to_string(place + 1));
  }

  // The surname with its suffix, the first names after their prefix and
  // before the middle names; the full name as given.
  void GatherNames() {
    auto name = [&](ColumnRole role) { return Joined(names_[role], " "); };
    names_parts_.Surname = Joined({name(ColumnRole::Surname), name(ColumnRole::NameSuffix)}, " ");
    // "Dr", "Ada" and "King" as prefix, first and middle name give "Dr Ada King". Several columns
    // of one role are joined first, in column order.
    names_parts_.FirstNames = Joined(
        {name(ColumnRole::NamePrefix), name(ColumnRole::FirstName), name(ColumnRole::MiddleName)},
        " ");
    names_parts_.FullName = name(ColumnRole::FullName);
  }

  // The card a record is kept aside as begins with its names and ends
  // with its addresses; the other values went in as they came.
  std::string OriginalCard() {
    auto name = [&](ColumnRole role) { return Joined(names_[role], " "); };
    CardBuilder card;
    // The card keeps prefix and suffix as parts of their own, where GatherNames() folds them into
    // the first names and the surname.
    card.AddParts(
        "N", {name(ColumnRole::Surname), name(ColumnRole::FirstName), name(ColumnRole::MiddleName),
              name(ColumnRole::NamePrefix), name(ColumnRole::NameSuffix)});
    card.Add("FN", names_parts_.FullName);
    card.Append(std::move(card_));
    // This moves card_ away, so it can be called once a row, after the addresses were added and
    // the names gathered.
    return std::move(card).Card();
  }

  void Finish(const CsvRow& row, const std::string& inputName) {
    GatherNames();
    for (RowAddress& address : addresses_) {
      std::string written = address.Written();
      // The address goes whole into the third of ADR's seven parts, the street, as its lines are
      // no longer told apart. The card takes it before the next line moves the text away.
      card_.AddParts("ADR", {"", "", written, "", "", "", ""}, address.Label);
      details_.Addresses.push_back({std::move(written), address.Label});
    }
    for (auto& [date, parts] : dates_)
      details_.ExtraLines.push_back({ExtraKind::Other, date + ": " + DateOf(parts)});
    Contact contact;
    contact.Input = inputName;
    contact.Line = row.Line;
    // Must come before FillDetails(), which is handed the extra lines for good.
    DropRepeatedOrganisation(details_.ExtraLines, names_parts_);
    FillDetails(std::move(details_), contact);
    // Runs after FillDetails(), so it works on a text that the details have already been put to.
    // When it finds no name at all, the record goes to Unread with its card and makes no contact.
    const Naming naming = FillNames(names_parts_, contact.Text);
    contact.NamedByFallback = naming == Naming::Fallback;
    if (naming == Naming::None) {
      read_.Unread.push_back({inputName, row.Line,
                              "a record without a name, an e-mail address or a telephone",
                              HeldText(OriginalCard())});
      return;
    }
    // Has to be settled before the test below, since a full name listed as not kept is itself a
    // reason to keep the card.
    if (FullNameBeyondNames(names_parts_, contact.Text)) {
      ++read_.NotKept[full_name_header_];
      not_kept_.push_back(full_name_header_);
    }
    // Only what may not come in whole needs its card kept.
    if (!not_kept_.empty() || !passed_over_.empty() || MayLoseAnything(contact.Text))
      contact.Original = HeldText(OriginalCard());
    // The lists are moved only now, as the test above still reads them.
    contact.NotKept = std::move(not_kept_);
    contact.PassedOver = std::move(passed_over_);
    read_.Contacts.push_back(std::move(contact));
  }

  const std::vector<Column>& columns_;
  const std::vector<std::string>& headers_;
  ContactsRead& read_;
  // The values of each name role in column order; a role may have several columns.
  std::map<ColumnRole, std::vector<std::string>> names_;
  NameParts names_parts_;
  ContactDetails details_;
  // In the order the columns open them, which is the order they reach the details and the card.
  std::vector<RowAddress> addresses_;
  std::unordered_map<std::string, std::size_t> address_of_group_;
  // By the date's group, then by the part's place in the date.
  std::map<std::string, std::map<int, std::string>> dates_;
  std::unordered_map<std::string, std::string> labels_;
  std::vector<std::string> not_kept_;
  std::string full_name_header_;  // the column of the full name, "Display Name"
  std::vector<std::string> passed_over_;
  CardBuilder card_;
};

// A spreadsheet writes the rows of empty cells below its contacts as
// records of empty fields: they hold no contact.
bool IsEmpty(const CsvRow& record) {
  // Only fields without a single character count: a cell holding a space makes the record one to
  // be read.
  return std::all_of(record.Fields.begin(), record.Fields.end(),
                     [](const std::string& field) { return field.empty(); });
}

// Ends at whichever line end comes first; a text without one is returned whole.
std::string_view FirstLine(std::string_view text) {
  return text.substr(0, text.find_first_of("\r\n"));
}

// How a CSV's fields are parted, and whether a line before the header
// says so: a spreadsheet's "sep=;".
struct CsvLayout {
  char Separator;
  bool SeparatorLine;
  std::string_view Header;
};

CsvLayout LayoutOf(std::string_view text) {
  const std::string_view first = FirstLine(text);
  // Exactly five characters, the last being the separator: "sep=;" gives ';'. A longer line is
  // taken for a header.
  if (first.size() == 5 && UpperCaseAscii(std::string(first.substr(0, 4))) == "SEP=") {
    std::string_view rest = text.substr(first.size());
    // When nothing but line ends follows, the search finds no place, and the smaller of the two
    // values clears the rest instead of reaching past its end.
    rest.remove_prefix(std::min(rest.find_first_not_of("\r\n"), rest.size()));
    return {first[4], true, FirstLine(rest)};
  }
  return {CsvSeparatorOf(first, NamesAField), false, first};
}

}  // namespace

// Parses the header line alone, so the cost does not grow with the number of contacts.
bool LooksLikeContactsCsv(std::string_view text) {
  const CsvLayout layout = LayoutOf(text);
  const std::vector<CsvRow> rows = CsvRows(layout.Header, layout.Separator);
  if (rows.empty()) return false;
  const std::vector<std::string>& names = rows.front().Fields;
  return std::any_of(names.begin(), names.end(),
                     [](const std::string& name) { return NamesAField(name); });
}

ContactsRead ReadCsvContacts(std::string_view text, const std::string& inputName,
                             std::size_t mostContacts) {
  ContactsRead read;
  // One record at a time: a spreadsheet's export of a hundred columns is
  // mostly empty fields, each of which would weigh more than its bytes.
  const CsvLayout layout = LayoutOf(text);
  CsvRecords records(text, layout.Separator);
  CsvRow record;
  // The separator line is a record like any other to CsvRecords, so it has to be taken off before
  // the header.
  if (layout.SeparatorLine) records.Next(record);
  if (!records.Next(record)) return read;
  // The record can be used again after the move, as Next() clears its fields first.
  const std::vector<std::string> headers = std::move(record.Fields);
  std::vector<Column> columns;
  // One column for each header, in the same order, which lets RowReader use one index for both.
  for (const std::string& header : headers) columns.push_back(ColumnOf(header));
  RowReader reader(columns, headers, read);
  while (records.Next(record)) {
    if (IsEmpty(record)) continue;
    // Unread records count towards the limit, empty ones do not. With a limit of 2, the third
    // record that is not empty sets the problem and ends the reading; what the first two gave is
    // kept.
    if (read.Contacts.size() + read.Unread.size() >= mostContacts) {
      read.Problem = TooManyContacts(record.Line, mostContacts);
      break;
    }
    reader.Read(record, inputName);
  }
  return read;
}

}  // namespace tellora::interchange
