#include "interchange/csv_reader.h"

#include <algorithm>
#include <map>
#include <variant>

#include "interchange/csv_columns.h"
#include "interchange/csv_rows.h"

namespace tellora::interchange {

namespace {

// Google writes several values of one of its numbered columns ("Phone 1 -
// Value") separated thus; in any other column the same letters are text.
constexpr std::string_view ValueSeparator = " ::: ";

// Google marks the preferred of several values by its label.
constexpr std::string_view PreferredMark = "* ";

// Outlook writes an unknown birthday as a date of zeros.
constexpr std::string_view NoDate = "0/0/00";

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

// The labels of the numbered groups in one row ("phone 1" -> "Mobile").
std::map<std::string, std::string> GroupLabels(const std::vector<Column>& columns,
                                               const std::vector<std::string>& fields) {
  std::map<std::string, std::string> labels;
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (columns[i].Role == ColumnRole::Label) labels[columns[i].Group] = fields[i];
  return labels;
}

// The candidates of one kind in a row, in column order.
class RowCandidates {
 public:
  explicit RowCandidates(std::map<std::string, std::string> labels) : labels_(std::move(labels)) {}

  void Add(const Column& column, const std::string& field) {
    std::string label = column.Label;
    int rank = column.Preferred ? 1 : 100;
    if (auto found = labels_.find(column.Group); found != labels_.end() && !column.Group.empty()) {
      label = found->second;
      if (label.starts_with(PreferredMark)) {
        label.erase(0, PreferredMark.size());
        rank = 1;
      }
    }
    const bool numbered = !column.Group.empty();
    for (std::string& value : numbered ? SeparateValues(field) : std::vector<std::string>{field})
      candidates_.push_back({value, label, rank});
  }
  const std::vector<Candidate>& Candidates() const { return candidates_; }

 private:
  std::map<std::string, std::string> labels_;
  std::vector<Candidate> candidates_;
};

// The addresses of a row: each written out, or built from its parts.
std::vector<Candidate> RowAddresses(const std::vector<Column>& columns,
                                    const std::vector<std::string>& fields,
                                    const std::map<std::string, std::string>& labels) {
  struct Address {
    std::string Whole;
    std::vector<std::pair<int, std::string>> Parts;
    std::string Label;
  };
  std::vector<std::pair<std::string, Address>> addresses;  // in column order
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const Column& column = columns[i];
    if (column.Role != ColumnRole::AddressWhole && column.Role != ColumnRole::AddressPart) continue;
    if (fields[i].empty()) continue;
    // Two addresses written out in one group ("Address" and "Home Address")
    // are two addresses.
    const bool whole = column.Role == ColumnRole::AddressWhole;
    auto found = std::find_if(addresses.begin(), addresses.end(), [&](const auto& a) {
      return a.first == column.Group && (!whole || a.second.Whole.empty());
    });
    if (found == addresses.end()) found = addresses.insert(addresses.end(), {column.Group, {}});
    Address& address = found->second;
    address.Label = column.Label;
    if (auto label = labels.find(column.Group); label != labels.end())
      address.Label = label->second;
    if (whole)
      address.Whole = fields[i];
    else
      address.Parts.emplace_back(column.Order, fields[i]);
  }
  std::vector<Candidate> candidates;
  for (auto& [group, address] : addresses) {
    std::stable_sort(address.Parts.begin(), address.Parts.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string written = address.Whole;
    if (written.empty())
      for (const auto& part : address.Parts)
        if (!part.second.empty()) AppendLine(written, part.second);
    candidates.push_back({written, address.Label});
  }
  return candidates;
}

class RowReader {
 public:
  RowReader(const std::vector<Column>& columns, const std::vector<std::string>& headers,
            ContactsRead& read)
      : columns_(columns), headers_(headers), read_(read) {}

  Contact Read(CsvRow& row) {
    for (std::string& field : row.Fields) field = NormalizedLines(std::move(field));
    std::map<ColumnRole, std::vector<std::string>> names;
    std::map<std::string, std::string> labels = GroupLabels(columns_, row.Fields);
    RowCandidates phones(labels);
    RowCandidates emails(labels);
    ContactDetails details;
    for (std::size_t i = 0; i < row.Fields.size(); ++i) {
      const std::string& field = row.Fields[i];
      const Column& column = columns_[i];
      if (field.empty()) continue;
      switch (column.Role) {
        case ColumnRole::Phone: phones.Add(column, field); break;
        case ColumnRole::EMail: emails.Add(column, field); break;
        case ColumnRole::Notes: AppendLine(details.Notes, field); break;
        case ColumnRole::Extra:
          if (field != NoDate) details.ExtraLines.push_back(column.Label + ": " + field);
          break;
        case ColumnRole::Unknown: ++read_.NotKept[headers_[i]]; break;
        case ColumnRole::Label:
        case ColumnRole::AddressWhole:
        case ColumnRole::AddressPart: break;  // read with their group
        case ColumnRole::Surname:
        case ColumnRole::FirstName:
        case ColumnRole::MiddleName:
        case ColumnRole::NamePrefix:
        case ColumnRole::NameSuffix:
        case ColumnRole::FullName: names[column.Role].push_back(field); break;
      }
    }
    Contact contact;
    contact.Line = row.Line;
    FillNames(names, contact.Text);
    details.Phones = phones.Candidates();
    details.EMails = emails.Candidates();
    details.Addresses = RowAddresses(columns_, row.Fields, labels);
    FillDetails(std::move(details), contact.Text);
    return contact;
  }

 private:
  // The surname with its suffix, the first names after their prefix and
  // before the middle names; else both from the full name.
  static void FillNames(std::map<ColumnRole, std::vector<std::string>>& names, ContactText& text) {
    auto name = [&](ColumnRole role) { return Joined(names[role], " "); };
    text.Surname = Joined({name(ColumnRole::Surname), name(ColumnRole::NameSuffix)}, " ");
    text.FirstNames = Joined(
        {name(ColumnRole::NamePrefix), name(ColumnRole::FirstName), name(ColumnRole::MiddleName)},
        " ");
    if (text.Surname.empty() && text.FirstNames.empty())
      NamesOfFullName(name(ColumnRole::FullName), text);
  }

  const std::vector<Column>& columns_;
  const std::vector<std::string>& headers_;
  ContactsRead& read_;
};

bool NamesAField(const Column& column) {
  return column.Role != ColumnRole::Unknown && column.Role != ColumnRole::Label &&
         column.Role != ColumnRole::Extra;
}

// A spreadsheet writes the rows of empty cells below its contacts as
// records of empty fields: they hold no contact.
bool IsEmpty(const CsvRow& record) {
  return std::all_of(record.Fields.begin(), record.Fields.end(),
                     [](const std::string& field) { return field.empty(); });
}

std::string FirstLine(std::string_view text) {
  return std::string(text.substr(0, text.find('\n')));
}

}  // namespace

bool LooksLikeContactsCsv(std::string_view text) {
  auto rows = CsvRows(FirstLine(text));
  auto* header = std::get_if<std::vector<CsvRow>>(&rows);
  if (header == nullptr || header->empty()) return false;
  const std::vector<std::string>& names = header->front().Fields;
  return std::any_of(names.begin(), names.end(),
                     [](const std::string& name) { return NamesAField(ColumnOf(name)); });
}

ContactsRead ReadCsvContacts(std::string_view text, const std::string& inputName) {
  ContactsRead read;
  auto rows = CsvRows(text);
  if (auto* problem = std::get_if<InputProblem>(&rows)) {
    read.Problem = *problem;
    return read;
  }
  std::vector<CsvRow>& records = std::get<std::vector<CsvRow>>(rows);
  if (records.empty()) return read;
  const std::vector<std::string> headers = std::move(records.front().Fields);
  std::vector<Column> columns;
  for (const std::string& header : headers) columns.push_back(ColumnOf(header));
  RowReader reader(columns, headers, read);
  for (std::size_t r = 1; r < records.size(); ++r) {
    if (IsEmpty(records[r])) continue;
    if (records[r].Fields.size() > headers.size()) {
      read.Contacts.clear();
      read.Problem = InputProblem{records[r].Line, std::to_string(records[r].Fields.size()) +
                                                       " fields, but the header names only " +
                                                       std::to_string(headers.size())};
      return read;
    }
    read.Contacts.push_back(reader.Read(records[r]));
    read.Contacts.back().Input = inputName;
  }
  return read;
}

}  // namespace tellora::interchange
