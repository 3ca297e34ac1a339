#include "interchange/vcard_lines.h"

#include <algorithm>
#include <array>
#include <optional>

#include "core/person.h"
#include "core/utf8.h"
#include "interchange/charset.h"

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
    return {IsEncodingName(bare) ? "ENCODING" : "TYPE", {Utf8OfUnnamedBytes(std::string(text))}};
  }
  std::string name = UpperCaseAscii(std::string(text.substr(0, equals)));
  const bool types = name == "TYPE";
  std::vector<std::string> values = ParameterValues(text.substr(equals + 1), types);
  for (std::string& value : values) value = Utf8OfUnnamedBytes(std::move(value));
  return {std::move(name), std::move(values)};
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

// Whether a text holds a word in capitals, in capitals or small letters.
bool HoldsWithoutCase(std::string_view text, std::string_view capitals) {
  if (text.size() < capitals.size()) return false;
  for (std::size_t at = 0; at + capitals.size() <= text.size(); ++at) {
    std::size_t i = 0;
    while (i < capitals.size() && UpperCaseAscii(static_cast<unsigned char>(text[at + i])) ==
                                      static_cast<unsigned char>(capitals[i]))
      ++i;
    if (i == capitals.size()) return true;
  }
  return false;
}

// The encodings of a line's value that change how it unfolds.
struct Encodings {
  bool QuotedPrintable = false;
  bool Base64 = false;
};

// What the line's parameters say of its value's encoding, as ENCODING=
// or in the bare form of 2.1. The words in a parameter's value (an
// address label, say) do not count.
Encodings EncodingsOf(std::string_view line) {
  Encodings encodings;
  const std::size_t colon = ValueColon(line);
  if (colon == std::string_view::npos) return encodings;
  const std::string_view head = line.substr(0, colon);
  // Most lines have no parameter that could name an encoding.
  if (!HoldsWithoutCase(head, "ENCODING") && !HoldsWithoutCase(head, "QUOTED-PRINTABLE") &&
      !HoldsWithoutCase(head, "BASE64"))
    return encodings;
  std::size_t next = 0;
  NextHeadPart(head, next);  // the name
  while (next <= head.size()) {
    const Parameter parameter = ParseParameter(NextHeadPart(head, next));
    if (parameter.Name != "ENCODING") continue;
    for (const std::string& value : parameter.Values) {
      const std::string encoding = UpperCaseAscii(value);
      encodings.QuotedPrintable = encodings.QuotedPrintable || encoding == "QUOTED-PRINTABLE";
      encodings.Base64 = encodings.Base64 || encoding == "BASE64" || encoding == "B";
    }
  }
  return encodings;
}

// The names a property may have, from vCard 2.1 to 4.0 and the address
// books' own: after a lone CR, one of them starts a line.
constexpr std::array<std::string_view, 46> PropertyNames = {
    "ADR",         "AGENT",   "ANNIVERSARY",  "BDAY",     "BEGIN",   "CALADRURI", "CALURI",
    "CATEGORIES",  "CLASS",   "CLIENTPIDMAP", "EMAIL",    "END",     "FBURL",     "FN",
    "GENDER",      "GEO",     "IMPP",         "KEY",      "KIND",    "LABEL",     "LANG",
    "LOGO",        "MAILER",  "MEMBER",       "N",        "NAME",    "NICKNAME",  "NOTE",
    "ORG",         "PHOTO",   "PRODID",       "PROFILE",  "RELATED", "REV",       "ROLE",
    "SORT-STRING", "SOUND",   "SOURCE",       "TEL",      "TITLE",   "TZ",        "UID",
    "URL",         "VERSION", "XML",          "EXPERTISE"};

bool IsNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

// Whether the text at `at` starts a property: a name the standards or the
// address books give one ("X-..."), after a group maybe, then ":" or ";".
bool StartsProperty(std::string_view text, std::size_t at) {
  constexpr std::size_t LongestHead = 80;
  const std::string_view head = text.substr(at, LongestHead);
  std::size_t end = 0;
  while (end < head.size() && IsNameCharacter(head[end])) ++end;
  std::size_t start = 0;
  if (end < head.size() && head[end] == '.') {  // a group
    start = ++end;
    while (end < head.size() && IsNameCharacter(head[end])) ++end;
  }
  if (end == start || end == head.size() || (head[end] != ':' && head[end] != ';')) return false;
  const std::string name = UpperCaseAscii(std::string(head.substr(start, end - start)));
  return name.starts_with("X-") ||
         std::find(PropertyNames.begin(), PropertyNames.end(), name) != PropertyNames.end();
}

// The name of the property a line starts, in capitals, without its group.
std::string PropertyName(std::string_view line) {
  std::string_view name = line.substr(0, line.find_first_of(":;"));
  if (std::size_t dot = name.find('.'); dot != std::string_view::npos) name.remove_prefix(dot + 1);
  return UpperCaseAscii(std::string(name));
}

bool IsBase64Line(std::string_view line) {
  return !line.empty() && std::all_of(line.begin(), line.end(), [](char c) {
    return IsNameCharacter(c) || c == '+' || c == '/' || c == '=' || c == ' ' || c == '\t';
  });
}

// Reads one unfolded line into `line`: a property, or a line that is none.
void ParseContentLine(std::string text, ContentLine& line) {
  line.Group.clear();
  line.Name.clear();
  line.Parameters.clear();
  line.NotAProperty.clear();
  const std::size_t colon = ValueColon(text);
  if (colon == std::string::npos) {
    line.NotAProperty = "no colon";
    line.Value = std::move(text);
    return;
  }
  const std::string_view head = std::string_view(text).substr(0, colon);
  std::size_t next = 0;
  std::string_view name = NextHeadPart(head, next);
  if (std::size_t dot = name.find('.'); dot != std::string_view::npos) {
    line.Group = UpperCaseAscii(std::string(name.substr(0, dot)));
    name = name.substr(dot + 1);
  }
  line.Name = UpperCaseAscii(std::string(name));
  if (line.Name.empty()) line.NotAProperty = "no property name";
  while (next <= head.size())
    if (std::string_view part = NextHeadPart(head, next); !part.empty())
      line.Parameters.push_back(ParseParameter(part));
  line.Value = std::move(text);
  line.Value.erase(0, colon + 1);
}

}  // namespace

namespace {

// The bytes as UTF-8 with each byte that is not part of it as U+FFFD;
// nothing when no character of more than one byte is there, so that they
// are more likely a single-byte charset's.
std::optional<std::string> MostlyUtf8(std::string_view bytes) {
  std::string text;
  bool wide = false;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t start = at;
    if (std::optional<char32_t> c = NextCharacter(bytes, at)) {
      wide = wide || *c >= 0x80;
      text.append(bytes.substr(start, at - start));
    } else {
      text += "\xEF\xBF\xBD";
    }
  }
  if (!wide) return std::nullopt;
  return text;
}

}  // namespace

std::string Utf8OfUnnamedBytes(std::string bytes) {
  if (FirstInvalidUtf8(bytes) == std::string::npos) return bytes;
  if (std::optional<std::string> text = MostlyUtf8(bytes)) return std::move(*text);
  return Utf8From(bytes, "WINDOWS-1252").value_or(Utf8From(bytes, "ISO-8859-1").value_or(""));
}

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

std::pair<std::size_t, std::size_t> ContentLineReader::LineEnd() {
  // The next LF is sought once for all the lines before it: in a text of
  // CR line ends alone there is none, and a search for it from each line
  // would cross the whole rest of the text every time.
  if (!line_feed_ || *line_feed_ < at_) line_feed_ = std::min(text_.find('\n', at_), text_.size());
  const std::size_t lineFeed = *line_feed_;
  // Only up to the LF: a search beyond it would cross the rest of the text
  // for every line.
  const std::string_view line = text_.substr(0, lineFeed);
  for (std::size_t cr = line.find('\r', at_); cr != std::string_view::npos;
       cr = line.find('\r', cr + 1)) {
    std::size_t after = cr + 1;
    while (after < lineFeed && text_[after] == '\r') ++after;
    if (after == lineFeed) return {cr, std::min(lineFeed + 1, text_.size())};
    if (text_[after] == ' ' || text_[after] == '\t' || StartsProperty(text_, after))
      return {cr, after};
    cr = after - 1;  // a line break inside the value
  }
  return {lineFeed, std::min(lineFeed + 1, text_.size())};
}

bool ContentLineReader::NextPhysical(PhysicalLine& line) {
  if (ahead_) {
    line = *ahead_;
    ahead_.reset();
    return true;
  }
  if (at_ >= text_.size()) return false;
  const auto [end, next] = LineEnd();
  line = {++number_, at_, text_.substr(at_, end - at_), next};
  at_ = next;
  return true;
}

ContentLineReader::Continuation ContentLineReader::ContinuationOf(const Unfolding& unfolding,
                                                                  const PhysicalLine& next) const {
  const std::string_view last = unfolding.Last;
  if (unfolding.QuotedPrintable && last.ends_with('='))
    return {true, next.Text, Continuation::Goes};
  if (!next.Text.empty() && (next.Text[0] == ' ' || next.Text[0] == '\t'))
    return {true, next.Text.substr(1), Continuation::Stays};
  if (unfolding.Base64 && IsBase64Line(next.Text)) return {true, next.Text, Continuation::Stays};
  if (version21_ && last.ends_with('\\') && !next.Text.empty() && !StartsProperty(next.Text, 0))
    return {true, next.Text, Continuation::BreaksTheLine};
  return {};
}

std::size_t ContentLineReader::LengthAhead(const PhysicalLine& first, Unfolding unfolding) {
  const std::size_t at = at_;
  const std::optional<std::size_t> lineFeed = line_feed_;
  const int number = number_;
  std::size_t length = first.Text.size();
  PhysicalLine next;
  while (NextPhysical(next)) {
    const Continuation continuation = ContinuationOf(unfolding, next);
    if (!continuation.Continues) break;
    length += continuation.Added.size();
    unfolding.Last = next.Text;
  }
  at_ = at;
  line_feed_ = lineFeed;
  number_ = number;
  ahead_.reset();
  return length;
}

std::string ContentLineReader::Logical(const PhysicalLine& first, std::size_t& end) {
  Unfolding unfolding;
  const Encodings encodings = EncodingsOf(first.Text);
  unfolding.QuotedPrintable = encodings.QuotedPrintable;
  unfolding.Base64 = encodings.Base64;
  unfolding.Last = first.Text;
  const bool wanted = wanted_ == nullptr || wanted_(PropertyName(first.Text));
  std::string logical;
  // Made once at its full length: a value of megabytes grown as it is
  // unfolded would, for a moment, take twice its room.
  if (wanted) logical.reserve(LengthAhead(first, unfolding));
  logical += first.Text;
  end = first.End;
  PhysicalLine next;
  while (NextPhysical(next)) {
    const Continuation continuation = ContinuationOf(unfolding, next);
    if (!continuation.Continues) {
      ahead_ = next;
      break;
    }
    if (wanted && continuation.Last == Continuation::Goes) logical.pop_back();
    if (wanted && continuation.Last == Continuation::BreaksTheLine) logical.back() = '\n';
    if (wanted) logical += continuation.Added;
    unfolding.Last = next.Text;
    end = next.End;
  }
  return logical;
}

bool ContentLineReader::Next(ContentLine& line) {
  PhysicalLine first;
  while (NextPhysical(first)) {
    std::size_t end = first.End;
    std::string logical = Logical(first, end);
    // Inputs joined end to end keep the byte order mark of each.
    if (logical.starts_with(ByteOrderMark)) logical.erase(0, ByteOrderMark.size());
    if (logical.find_first_not_of(" \t") == std::string::npos) continue;
    if (logical.starts_with('#')) continue;  // a comment some writers put in
    line.Line = first.Number;
    line.Start = first.Start;
    line.End = end;
    ParseContentLine(std::move(logical), line);
    return true;
  }
  return false;
}

}  // namespace tellora::interchange
