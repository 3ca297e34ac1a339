#include "interchange/vcard_lines.h"

#include <algorithm>
#include <array>
#include <optional>

#include "core/person.h"
#include "core/utf8.h"
#include "interchange/byte_scan.h"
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

// The values of a parameter, parted by commas outside quotes, into
// `values`; a TYPE's are parted inside them too, as vCard 4.0 writes a
// list of types in one quoted value (TYPE="voice,home").
void ReadParameterValues(std::string_view text, bool types, std::vector<std::string>& values) {
  values.clear();
  std::string value;
  bool quoted = false;
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && (!quoted || types)) {
      values.push_back(Utf8OfUnnamedBytes(std::move(value)));
      value.clear();
    } else {
      value.push_back(c);
    }
  }
  values.push_back(Utf8OfUnnamedBytes(std::move(value)));
}

// Reads a parameter into `parameter`, whose room is used again: a card
// has thousands of them.
void ReadParameter(std::string_view text, Parameter& parameter) {
  std::size_t equals = text.find('=');
  if (equals == std::string_view::npos) {
    parameter.Name = IsEncodingName(UpperCaseAscii(std::string(text))) ? "ENCODING" : "TYPE";
    parameter.Values.clear();
    parameter.Values.push_back(Utf8OfUnnamedBytes(std::string(text)));
    return;
  }
  parameter.Name = UpperCaseAscii(std::string(text.substr(0, equals)));
  ReadParameterValues(text.substr(equals + 1), parameter.Name == "TYPE", parameter.Values);
}

Parameter ParseParameter(std::string_view text) {
  Parameter parameter;
  ReadParameter(text, parameter);
  return parameter;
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
  // Most lines have no parameter, or none that could name an encoding.
  if (head.find(';') == std::string_view::npos) return encodings;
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

// Where the first CR or LF from `at` is, or the text's end.
std::size_t LineBreakFrom(std::string_view text, std::size_t at) {
  const auto breaks = [](std::uint64_t word) {
    return BytesEqual(word, '\r') | BytesEqual(word, '\n');
  };
  for (; text.size() - at >= sizeof(std::uint64_t); at += sizeof(std::uint64_t))
    if (const std::uint64_t marks = breaks(EightBytes(text.data() + at)); marks != 0)
      return at + LeadingUnmarked(marks);
  while (at < text.size() && text[at] != '\r' && text[at] != '\n') ++at;
  return at;
}

bool IsBase64Line(std::string_view line) {
  return !line.empty() && std::all_of(line.begin(), line.end(), [](char c) {
    return IsNameCharacter(c) || c == '+' || c == '/' || c == '=' || c == ' ' || c == '\t';
  });
}

// Reads one unfolded line into `line`: a property, or a line that is none.
// The text is a line of the input itself, or one that `unfolded` holds,
// whose room the value then takes over.
void ParseContentLine(std::string_view text, std::string& unfolded, ContentLine& line) {
  line.Group.clear();
  line.Name.clear();
  line.NotAProperty.clear();
  const auto takeValue = [&](std::size_t from) {
    if (unfolded.empty()) return line.Value.assign(text.substr(from)), void();
    const auto offset = static_cast<std::size_t>(text.data() - unfolded.data());
    line.Value = std::move(unfolded);
    line.Value.erase(0, offset + from);
  };
  const std::size_t colon = ValueColon(text);
  if (colon == std::string::npos) {
    line.NotAProperty = "no colon";
    line.Parameters.clear();
    takeValue(0);
    return;
  }
  const std::string_view head = text.substr(0, colon);
  std::size_t next = 0;
  std::string_view name = NextHeadPart(head, next);
  if (std::size_t dot = name.find('.'); dot != std::string_view::npos) {
    line.Group = UpperCaseAscii(std::string(name.substr(0, dot)));
    name = name.substr(dot + 1);
  }
  line.Name = UpperCaseAscii(std::string(name));
  if (line.Name.empty()) line.NotAProperty = "no property name";
  std::size_t parameters = 0;
  while (next <= head.size()) {
    const std::string_view part = NextHeadPart(head, next);
    if (part.empty()) continue;
    if (parameters == line.Parameters.size()) line.Parameters.emplace_back();
    ReadParameter(part, line.Parameters[parameters++]);
  }
  line.Parameters.resize(parameters);
  takeValue(colon + 1);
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
  const auto same = [&](std::string_view given) {
    return std::equal(given.begin(), given.end(), value.begin(), value.end(), [](char a, char b) {
      return UpperCaseAscii(static_cast<unsigned char>(a)) ==
             UpperCaseAscii(static_cast<unsigned char>(b));
    });
  };
  for (const Parameter& p : Parameters)
    if (p.Name == parameter && std::any_of(p.Values.begin(), p.Values.end(), same)) return true;
  return false;
}

std::string ContentLine::ValueOf(std::string_view parameter) const {
  for (const Parameter& p : Parameters)
    if (p.Name == parameter && !p.Values.empty()) return p.Values.front();
  return "";
}

std::pair<std::size_t, std::size_t> ContentLineReader::LineEnd() const {
  // One pass to the first CR or LF, eight bytes at a time: a line is
  // short, and most of the text is lines.
  for (std::size_t at = at_; at < text_.size(); ++at) {
    at = LineBreakFrom(text_, at);
    if (at == text_.size()) break;
    if (text_[at] == '\n') return {at, at + 1};
    std::size_t after = at + 1;
    while (after < text_.size() && text_[after] == '\r') ++after;
    if (after == text_.size() || text_[after] == '\n')
      return {at, std::min(after + 1, text_.size())};
    if (text_[after] == ' ' || text_[after] == '\t' || StartsProperty(text_, after))
      return {at, after};
    at = after - 1;  // a line break inside the value
  }
  return {text_.size(), text_.size()};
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
  const int number = number_;
  const std::optional<PhysicalLine> ahead = ahead_;
  std::size_t length = first.Text.size();
  PhysicalLine next;
  while (NextPhysical(next)) {
    const Continuation continuation = ContinuationOf(unfolding, next);
    if (!continuation.Continues) break;
    length += continuation.Added.size();
    unfolding.Last = next.Text;
  }
  at_ = at;
  number_ = number;
  ahead_ = ahead;
  return length;
}

std::string_view ContentLineReader::Logical(const PhysicalLine& first, std::size_t& end,
                                            std::string& unfolded) {
  Unfolding unfolding;
  const Encodings encodings = EncodingsOf(first.Text);
  unfolding.QuotedPrintable = encodings.QuotedPrintable;
  unfolding.Base64 = encodings.Base64;
  unfolding.Last = first.Text;
  end = first.End;
  PhysicalLine next;
  if (!NextPhysical(next)) return first.Text;
  ahead_ = next;
  // Most lines are not folded.
  if (!ContinuationOf(unfolding, next).Continues) return first.Text;
  const bool wanted = wanted_ == nullptr || wanted_(PropertyName(first.Text));
  // Made once at its full length: a value of megabytes grown as it is
  // unfolded would, for a moment, take twice its room.
  if (wanted) {
    unfolded.reserve(LengthAhead(first, unfolding));
    unfolded += first.Text;
  }
  while (NextPhysical(next)) {
    const Continuation continuation = ContinuationOf(unfolding, next);
    if (!continuation.Continues) {
      ahead_ = next;
      break;
    }
    if (wanted && continuation.Last == Continuation::Goes) unfolded.pop_back();
    if (wanted && continuation.Last == Continuation::BreaksTheLine) unfolded.back() = '\n';
    if (wanted) unfolded += continuation.Added;
    unfolding.Last = next.Text;
    end = next.End;
  }
  return wanted ? std::string_view(unfolded) : first.Text;
}

bool ContentLineReader::Next(ContentLine& line) {
  PhysicalLine first;
  std::string unfolded;
  while (NextPhysical(first)) {
    std::size_t end = first.End;
    unfolded.clear();
    std::string_view logical = Logical(first, end, unfolded);
    // Inputs joined end to end keep the byte order mark of each.
    if (logical.starts_with(ByteOrderMark)) logical.remove_prefix(ByteOrderMark.size());
    if (logical.find_first_not_of(" \t") == std::string_view::npos) continue;
    if (logical.starts_with('#')) continue;  // a comment some writers put in
    line.Line = first.Number;
    line.Start = first.Start;
    line.End = end;
    ParseContentLine(logical, unfolded, line);
    return true;
  }
  return false;
}

}  // namespace tellora::interchange
