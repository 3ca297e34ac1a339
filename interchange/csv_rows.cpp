#include "interchange/csv_rows.h"

#include <cstring>

namespace tellora::interchange {

namespace {

// Reads the records of a text one field at a time, counting its lines.
class CsvReader {
 public:
  explicit CsvReader(std::string_view text) : text_(text) {}

  std::variant<std::vector<CsvRow>, InputProblem> Rows() {
    std::vector<CsvRow> rows;
    while (at_ < text_.size()) {
      if (AtLineEnd()) {  // a blank line holds no record
        SkipLineEnd();
        continue;
      }
      CsvRow row;
      row.Line = line_;
      for (;;) {
        std::optional<std::string> field = Field(row.Line);
        if (!field) return *problem_;
        row.Fields.push_back(std::move(*field));
        if (at_ == text_.size()) break;
        if (text_[at_] != ',') {
          SkipLineEnd();
          break;
        }
        ++at_;
      }
      rows.push_back(std::move(row));
    }
    return rows;
  }

 private:
  static bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
  bool AtLineEnd() const { return IsLineEnd(text_[at_]); }
  void SkipLineEnd() {
    if (text_[at_] == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n') ++at_;
    ++at_;
    ++line_;
  }

  // The field that starts here; the reader then stands on what ends it.
  std::optional<std::string> Field(int rowLine) {
    if (at_ < text_.size() && text_[at_] == '"') return QuotedField(rowLine);
    const std::size_t start = at_;
    while (at_ < text_.size() && text_[at_] != ',' && !AtLineEnd()) {
      if (text_[at_] == '"') return Fail("a quote out of place in a CSV field");
      ++at_;
    }
    return std::string(text_.substr(start, at_ - start));
  }

  std::optional<std::string> QuotedField(int rowLine) {
    std::string field;
    ++at_;
    for (;;) {
      const char* quote =
          static_cast<const char*>(std::memchr(text_.data() + at_, '"', text_.size() - at_));
      if (quote == nullptr) {
        line_ = rowLine;
        return Fail("a quoted CSV field that is never closed");
      }
      const std::size_t end = static_cast<std::size_t>(quote - text_.data());
      const std::string_view part = text_.substr(at_, end - at_);
      for (std::size_t lf = part.find('\n'); lf != std::string_view::npos;
           lf = part.find('\n', lf + 1))
        ++line_;
      field += part;
      at_ = end + 1;
      if (at_ < text_.size() && text_[at_] == '"') {  // a doubled quote stands for one
        field.push_back('"');
        ++at_;
        continue;
      }
      if (at_ < text_.size() && text_[at_] != ',' && !AtLineEnd())
        return Fail("a quote out of place in a CSV field");
      return field;
    }
  }

  std::optional<std::string> Fail(std::string message) {
    problem_ = InputProblem{line_, std::move(message)};
    return std::nullopt;
  }

  std::string_view text_;
  std::size_t at_ = 0;
  int line_ = 1;
  std::optional<InputProblem> problem_;
};

}  // namespace

std::variant<std::vector<CsvRow>, InputProblem> CsvRows(std::string_view text) {
  return CsvReader(text).Rows();
}

std::string CsvField(std::string_view text) {
  std::string field = "\"";
  field.reserve(text.size() + 2);
  for (std::size_t start = 0;;) {
    const std::size_t quote = text.find('"', start);
    field += text.substr(start, quote - start);
    if (quote == std::string_view::npos) break;
    field += "\"\"";
    start = quote + 1;
  }
  return field + "\"";
}

}  // namespace tellora::interchange
