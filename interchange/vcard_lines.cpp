#include "interchange/vcard_lines.h"

#include <algorithm>

#include "core/person.h"

namespace tellora::interchange {

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// Where the value starts: at the first colon outside a quoted parameter
// value.
std::size_t ValueColon(std::string_view line) {
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ':' && !quoted) return i;
  }
  return std::string_view::npos;
}

// Encodings a vCard 2.1 writer may give as a bare parameter.
bool IsEncodingName(const std::string& value) {
  return value == "QUOTED-PRINTABLE" || value == "BASE64" || value == "8BIT" || value == "7BIT" ||
         value == "B";
}

// The values of a parameter, parted by commas outside quotes; a TYPE's
// are parted inside them too, as vCard 4.0 writes a list of types in one
// quoted value (TYPE="voice,home").
std::vector<std::string> ParameterValues(std::string_view text, bool types) {
  std::vector<std::string> values;
  std::string value;
  bool quoted = false;
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && (!quoted || types)) {
      values.push_back(std::move(value));
      value.clear();
    } else {
      value.push_back(c);
    }
  }
  values.push_back(std::move(value));
  return values;
}

Parameter ParseParameter(std::string_view text) {
  std::size_t equals = text.find('=');
  if (equals == std::string_view::npos) {
    std::string bare = UpperCaseAscii(std::string(text));
    return {IsEncodingName(bare) ? "ENCODING" : "TYPE", {std::string(text)}};
  }
  std::string name = UpperCaseAscii(std::string(text.substr(0, equals)));
  const bool types = name == "TYPE";
  return {std::move(name), ParameterValues(text.substr(equals + 1), types)};
}

// The part before the colon up to its next semicolon outside quotes,
// from `start`; `start` moves past that semicolon.
std::string_view NextHeadPart(std::string_view head, std::size_t& start) {
  bool quoted = false;
  std::size_t i = start;
  while (i < head.size() && (head[i] != ';' || quoted)) {
    if (head[i] == '"') quoted = !quoted;
    ++i;
  }
  const std::string_view part = head.substr(start, i - start);
  start = i + 1;
  return part;
}

// Whether a line's parameters say that its value is quoted-printable:
// ENCODING=QUOTED-PRINTABLE, or the bare form of 2.1. The words in a
// parameter's value (an address label, say) do not.
bool IsQuotedPrintable(std::string_view line) {
  const std::size_t colon = ValueColon(line);
  if (colon == std::string_view::npos) return false;
  const std::string_view head = line.substr(0, colon);
  std::size_t next = 0;
  NextHeadPart(head, next);  // the name
  while (next <= head.size()) {
    const Parameter parameter = ParseParameter(NextHeadPart(head, next));
    if (parameter.Name != "ENCODING") continue;
    for (const std::string& value : parameter.Values)
      if (UpperCaseAscii(value) == "QUOTED-PRINTABLE") return true;
  }
  return false;
}

// Reads one unfolded line into `line`; the problem when it is no property.
std::optional<InputProblem> ParseContentLine(int number, std::string text, ContentLine& line) {
  const std::size_t colon = ValueColon(text);
  if (colon == std::string::npos)
    return InputProblem{number,
                        "not a vCard property (no colon): " + Printable(text.substr(0, 40))};
  line.Line = number;
  line.Group.clear();
  line.Parameters.clear();
  const std::string_view head = std::string_view(text).substr(0, colon);
  std::size_t next = 0;
  std::string_view name = NextHeadPart(head, next);
  if (std::size_t dot = name.find('.'); dot != std::string_view::npos) {
    line.Group = UpperCaseAscii(std::string(name.substr(0, dot)));
    name = name.substr(dot + 1);
  }
  line.Name = UpperCaseAscii(std::string(name));
  if (line.Name.empty()) return InputProblem{number, "a vCard property without a name"};
  while (next <= head.size())
    if (std::string_view part = NextHeadPart(head, next); !part.empty())
      line.Parameters.push_back(ParseParameter(part));
  line.Value = std::move(text);
  line.Value.erase(0, colon + 1);
  return std::nullopt;
}

}  // namespace

bool ContentLine::HasValue(std::string_view parameter, std::string_view value) const {
  const std::string wanted = UpperCaseAscii(std::string(value));
  for (const Parameter& p : Parameters)
    if (p.Name == parameter)
      for (const std::string& v : p.Values)
        if (UpperCaseAscii(std::string(v)) == wanted) return true;
  return false;
}

std::string ContentLine::ValueOf(std::string_view parameter) const {
  for (const Parameter& p : Parameters)
    if (p.Name == parameter && !p.Values.empty()) return p.Values.front();
  return "";
}

bool ContentLineReader::NextPhysical(PhysicalLine& line) {
  if (ahead_) {
    line = *ahead_;
    ahead_.reset();
    return true;
  }
  if (at_ >= text_.size()) return false;
  // The next LF is sought once for all the lines before it: in a text of
  // CR line ends alone there is none, and a search for it from each line
  // would cross the whole rest of the text every time.
  if (!line_feed_ || *line_feed_ < at_) line_feed_ = std::min(text_.find('\n', at_), text_.size());
  std::size_t end = *line_feed_;
  // A lone CR ends a line too; one before the LF is part of its end.
  const std::size_t cr = text_.substr(at_, end - at_).find('\r');
  if (cr != std::string_view::npos) end = at_ + cr;
  line = {++number_, text_.substr(at_, end - at_)};
  const bool crlf = end + 1 < text_.size() && text_[end] == '\r' && text_[end + 1] == '\n';
  at_ = end + (crlf ? 2 : 1);
  return true;
}

std::string ContentLineReader::Logical(const PhysicalLine& first) {
  std::string logical;
  logical.reserve(4 * first.Text.size());  // most long values are folded over a few lines
  logical += first.Text;
  const bool quotedPrintable = IsQuotedPrintable(first.Text);
  PhysicalLine next;
  while (NextPhysical(next)) {
    if (quotedPrintable && !logical.empty() && logical.back() == '=') {
      logical.pop_back();
      logical += next.Text;
    } else if (!next.Text.empty() && (next.Text[0] == ' ' || next.Text[0] == '\t')) {
      logical += next.Text.substr(1);
    } else {
      ahead_ = next;
      break;
    }
  }
  return logical;
}

bool ContentLineReader::Next(ContentLine& line) {
  PhysicalLine first;
  while (!problem_ && NextPhysical(first)) {
    std::string logical = Logical(first);
    // Inputs joined end to end keep the byte order mark of each.
    if (logical.starts_with(ByteOrderMark)) logical.erase(0, ByteOrderMark.size());
    if (logical.find_first_not_of(" \t") == std::string::npos) continue;
    problem_ = ParseContentLine(first.Number, std::move(logical), line);
    return !problem_;
  }
  return false;
}

}  // namespace tellora::interchange
