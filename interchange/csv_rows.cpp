/*
 * Parts CSV text into records and fields, and quotes a field for writing. CsvRecords walks the
 * text once with a place and a line number that its methods share: Next() reads field by field,
 * and each field reader stops on the separator, line end or end of text that Next() then acts on.
 * Malformed quotes do not stop the reading but leave a problem on the row. CsvRows() collects all
 * records, and CsvSeparatorOf() uses it to try out separators on a header line.
 */
#include "interchange/csv_rows.h"

#include <algorithm>
#include <cstring>

namespace tellora::interchange {

namespace {

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// Keeps the first problem of a row; later ones are often its consequence.
void Tell(CsvRow& row, const char* problem) {
  if (row.Problem.empty()) row.Problem = problem;
}

// The fields of one line parted by a separator, quotes respected.
std::vector<std::string> HeaderFields(std::string_view line, char separator) {
  std::vector<CsvRow> rows = CsvRows(line, separator);
  return rows.empty() ? std::vector<std::string>{} : std::move(rows.front().Fields);
}

}  // namespace

// Needs a character to look at, so callers test for the end of the text first.
bool CsvRecords::AtLineEnd() const { return IsLineEnd(text_[at_]); }

bool CsvRecords::AtFieldEnd() const {
  return at_ == text_.size() || text_[at_] == separator_ || AtLineEnd();
}

// "\r\n" is one line end and counts as one line.
void CsvRecords::SkipLineEnd() {
  if (text_[at_] == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n') ++at_;
  ++at_;
  ++line_;
}

bool CsvRecords::Next(CsvRow& row) {
  while (at_ < text_.size() && AtLineEnd()) SkipLineEnd();  // a blank line holds no record
  if (at_ >= text_.size()) return false;
  row.Line = line_;
  // Start and End bound the record in the text, with the line end that closes it included.
  row.Start = at_;
  row.Fields.clear();
  row.Problem.clear();
  for (;;) {
    row.Fields.push_back(Field(row));
    if (at_ == text_.size()) break;
    if (text_[at_] != separator_) {
      SkipLineEnd();
      break;
    }
    // Stepping over a separator always leads to another field, even at the end of the text: "a,b,"
    // has three, the last one empty.
    ++at_;
  }
  row.End = at_;
  return true;
}

// The field that starts here; the reader then stands on what ends it.
std::string CsvRecords::Field(CsvRow& row) {
  if (at_ < text_.size() && text_[at_] == '"') return QuotedField(row);
  const std::size_t start = at_;
  while (!AtFieldEnd()) {
    // The quote stays in the field as text.
    if (text_[at_] == '"') Tell(row, "a quote out of place");
    ++at_;
  }
  return std::string(text_.substr(start, at_ - start));
}

std::string CsvRecords::QuotedField(CsvRow& row) {
  std::string field;
  ++at_;
  for (;;) {
    const char* quote =
        static_cast<const char*>(std::memchr(text_.data() + at_, '"', text_.size() - at_));
    if (quote == nullptr) return UnclosedField(row, std::move(field));
    const std::size_t end = static_cast<std::size_t>(quote - text_.data());
    const std::string_view part = text_.substr(at_, end - at_);
    // Line breaks within quotes belong to the field, but still have to be counted for the line
    // numbers of later records.
    line_ += static_cast<int>(std::count(part.begin(), part.end(), '\n'));
    field += part;
    at_ = end + 1;
    if (at_ < text_.size() && text_[at_] == '"') {  // a doubled quote stands for one
      field.push_back('"');
      ++at_;
      continue;
    }
    if (AtFieldEnd()) return field;
    // Text after the closing quote is added to the field: "ab"cd is read as abcd.
    Tell(row, "a quote out of place");
    const std::size_t start = at_;
    while (!AtFieldEnd()) ++at_;
    return field + std::string(text_.substr(start, at_ - start));
  }
}

// A field whose quote is never closed: it ends with the line it starts
// on, which is all one can tell of it.
std::string CsvRecords::UnclosedField(CsvRow& row, std::string field) {
  Tell(row, "a quoted field that is never closed");
  // The place still stands after the opening or the last doubled quote, as a failed search does
  // not move it. The lines below are therefore read as records of their own.
  const std::size_t start = at_;
  while (at_ < text_.size() && !AtLineEnd()) ++at_;
  const std::string_view read = text_.substr(row.Start, at_ - row.Start);
  line_ = row.Line + static_cast<int>(std::count(read.begin(), read.end(), '\n'));
  return field + std::string(text_.substr(start, at_ - start));
}

std::vector<CsvRow> CsvRows(std::string_view text, char separator) {
  std::vector<CsvRow> rows;
  CsvRecords records(text, separator);
  for (CsvRow row; records.Next(row);) rows.push_back(row);
  return rows;
}

char CsvSeparatorOf(std::string_view headerLine, bool (*names)(std::string_view)) {
  char best = ',';
  std::size_t bestNamed = 0;
  std::size_t bestFields = 0;
  for (char separator : {',', ';', '\t'}) {
    const std::vector<std::string> fields = HeaderFields(headerLine, separator);
    const auto named = static_cast<std::size_t>(std::count_if(
        fields.begin(), fields.end(), [&](const std::string& f) { return names(f); }));
    // Known names decide first, then the number of fields; on a full tie the earlier separator
    // stays. If both names are known, "Name;Phone" has none with ',' but two with ';', so ';'
    // wins.
    if (named > bestNamed || (named == bestNamed && fields.size() > bestFields)) {
      best = separator;
      bestNamed = named;
      bestFields = fields.size();
    }
  }
  return best;
}

std::string CsvField(std::string_view text) {
  std::string field = "\"";
  field.reserve(text.size() + 2);
  for (std::size_t start = 0;;) {
    const std::size_t quote = text.find('"', start);
    // With no quote left, the length runs past the end and substr() cuts it to the rest. The text
    // say "hi" becomes "say ""hi""".
    field += text.substr(start, quote - start);
    if (quote == std::string_view::npos) break;
    field += "\"\"";
    start = quote + 1;
  }
  return field + "\"";
}

}  // namespace tellora::interchange
