#include "interchange/vcard_reader.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <variant>

#include "core/person.h"
#include "core/utf8.h"
#include "interchange/byte_scan.h"
#include "interchange/charset.h"
#include "interchange/vcard_lines.h"

namespace tellora::interchange {

namespace {

// Properties that describe the card itself, not the person: passed over
// without a word.
constexpr std::array<std::string_view, 3> Bookkeeping = {"PRODID", "REV", "UID"};

// Properties that fill a field, or help to.
constexpr std::array<std::string_view, 8> Mapped = {"N",   "FN",    "TEL",  "EMAIL",
                                                    "ADR", "LABEL", "NOTE", "X-ABLABEL"};

struct ExtraProperty {
  std::string_view Name;
  std::string_view Label;
};

// Properties kept as a line of the comments, under their label.
constexpr std::array<ExtraProperty, 7> Extras = {{
    {"ORG", "Organisation"},
    {"TITLE", "Title"},
    {"ROLE", "Role"},
    {"NICKNAME", "Nickname"},
    {"BDAY", "Birthday"},
    {"ANNIVERSARY", "Anniversary"},
    {"URL", "Web"},
}};

// Types that say nothing a reader of the comments needs.
constexpr std::array<std::string_view, 4> SilentTypes = {"PREF", "VOICE", "INTERNET", "X400"};

// A telephone, e-mail or postal address of a card, and the group whose
// label may name it.
struct GroupedCandidate {
  Candidate Value;
  std::string Group;
};

struct Card {
  int Line = 0;
  bool Version21 = false;
  std::optional<std::vector<std::string>> Name;
  std::optional<std::string> FullName;
  std::vector<GroupedCandidate> Phones;
  std::vector<GroupedCandidate> EMails;
  std::vector<GroupedCandidate> Addresses;
  std::vector<GroupedCandidate> Labels;
  std::string Notes;
  std::vector<std::string> ExtraLines;
  std::vector<std::pair<std::string, std::string>> GroupLabels;
};

std::string QuotedPrintableDecoded(std::string_view value) {
  auto hex = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::string bytes;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '=' && i + 2 < value.size() && hex(value[i + 1]) >= 0 &&
        hex(value[i + 2]) >= 0) {
      bytes.push_back(static_cast<char>(hex(value[i + 1]) * 16 + hex(value[i + 2])));
      i += 2;
    } else {
      bytes.push_back(value[i]);
    }
  }
  return bytes;
}

// The value as UTF-8, still escaped: quoted-printable decoded and turned
// from its CHARSET.
std::variant<std::string, InputProblem> DecodedValue(ContentLine& line) {
  std::string value = line.HasValue("ENCODING", "QUOTED-PRINTABLE")
                          ? QuotedPrintableDecoded(line.Value)
                          : std::move(line.Value);
  const std::string charset = UpperCaseAscii(std::string(line.ValueOf("CHARSET")));
  if (!charset.empty() && charset != "UTF-8" && charset != "US-ASCII") {
    std::optional<std::string> converted = Utf8From(value, charset);
    if (!converted)
      return InputProblem{
          line.Line, line.Name + ": the value is not " + charset + ", or that charset is unknown"};
    return std::move(*converted);
  }
  if (FirstInvalidUtf8(value) != std::string::npos)
    return InputProblem{line.Line, line.Name + ": the value is not valid UTF-8"};
  return value;
}

// An escaped value as text: vCard 3.0 and 4.0 escape backslashes, commas,
// semicolons and line breaks, 2.1 only semicolons. Where each component
// ends (at a semicolon that is not escaped) goes to `ends`, when given. A
// comma that is not escaped parts the values of a list in 3.0 and 4.0,
// and becomes `listSeparator`.
std::string Unescaped(std::string_view value, bool version21, std::vector<std::size_t>* ends,
                      char listSeparator = ',') {
  std::string text(value.size() + 8, '\0');
  char* out = text.data();
  std::size_t at = 0;
  while (at < value.size()) {
    CopyPlainBytes(value, at, out, [](std::uint64_t eight) {
      return BytesEqual(eight, ';') | BytesEqual(eight, '\\') | BytesEqual(eight, ',');
    });
    if (at == value.size()) break;
    const char c = value[at++];
    const char next = at < value.size() ? value[at] : '\0';
    if (c == ';') {
      if (ends != nullptr) ends->push_back(static_cast<std::size_t>(out - text.data()));
      *out++ = c;
    } else if (c == ',') {
      *out++ = version21 ? c : listSeparator;
    } else if (c != '\\') {
      *out++ = c;
    } else if (next == ';' || (!version21 && (next == '\\' || next == ',' || next == ':'))) {
      *out++ = next;
      ++at;
    } else if (!version21 && (next == 'n' || next == 'N')) {
      *out++ = '\n';
      ++at;
    } else {
      *out++ = c;
    }
  }
  text.resize(static_cast<std::size_t>(out - text.data()));
  if (ends != nullptr) ends->push_back(text.size());
  return text;
}

// The components of a structured value (N, ADR, ORG), the values of a
// list in one of them parted by `listSeparator`.
std::vector<std::string> Components(std::string_view value, bool version21,
                                    char listSeparator = ',') {
  std::vector<std::size_t> ends;
  const std::string text = Unescaped(value, version21, &ends, listSeparator);
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t end : ends) {
    parts.push_back(NormalizedLines(text.substr(start, end - start)));
    start = end + 1;
  }
  return parts;
}

// A text value has no components: its semicolons are its own.
std::string TextValue(std::string_view value, bool version21) {
  return NormalizedLines(Unescaped(value, version21, nullptr));
}

// A vCard 4.0 parameter's value with its escapes undone: ^n a line break,
// ^' a double quote, ^^ a caret; a caret before anything else stays.
std::string CaretDecoded(std::string_view value) {
  std::string text;
  for (std::size_t at = 0; at < value.size(); ++at) {
    const char next = at + 1 < value.size() ? value[at + 1] : '\0';
    if (value[at] != '^' || (next != 'n' && next != 'N' && next != '\'' && next != '^')) {
      text += value[at];
      continue;
    }
    text += next == '^' ? '^' : next == '\'' ? '"' : '\n';
    ++at;
  }
  return text;
}

// A postal address: its parts as lines, or, when they are all empty, the
// whole address that vCard 4.0 may give in the LABEL parameter instead.
std::string AddressOf(const ContentLine& line, std::string_view value, bool version21) {
  std::string address = Joined(Components(value, version21), "\n");
  if (!address.empty()) return address;
  for (const Parameter& p : line.Parameters)
    if (p.Name == "LABEL") return NormalizedLines(CaretDecoded(Joined(p.Values, ",")));
  return address;
}

GroupedCandidate CandidateOf(const ContentLine& line, std::string value) {
  Candidate candidate;
  candidate.Value = std::move(value);
  std::vector<std::string> types;
  for (const Parameter& p : line.Parameters) {
    if (p.Name == "PREF" && !p.Values.empty())
      candidate.Rank = std::min(candidate.Rank, std::atoi(p.Values.front().c_str()));
    if (p.Name != "TYPE") continue;
    for (const std::string& type : p.Values) {
      const std::string upper = UpperCaseAscii(std::string(type));
      if (upper == "PREF") candidate.Rank = std::min(candidate.Rank, 1);
      if (std::find(SilentTypes.begin(), SilentTypes.end(), upper) == SilentTypes.end())
        types.push_back(LowerAscii(type));
    }
  }
  candidate.Label = Joined(types, ", ");
  return {candidate, line.Group};
}

bool IsMapped(const std::string& name) {
  return std::find(Mapped.begin(), Mapped.end(), name) != Mapped.end() ||
         std::any_of(Extras.begin(), Extras.end(),
                     [&](const ExtraProperty& e) { return e.Name == name; });
}

// Takes one of the mapped properties into the card.
void TakeProperty(Card& card, const ContentLine& line, const std::string& value) {
  const bool v21 = card.Version21;
  const std::string& name = line.Name;
  if (name == "N") {
    // Several given names, or titles, are a list: words of the name.
    card.Name = Components(value, v21, ' ');
  } else if (name == "FN") {
    card.FullName = TextValue(value, v21);
  } else if (name == "TEL") {
    std::string number = TextValue(value, v21);
    // A telephone given as a URI (vCard 4.0) is the number after "tel:".
    if (line.HasValue("VALUE", "uri") && UpperCaseAscii(std::string(number.substr(0, 4))) == "TEL:")
      number.erase(0, 4);
    card.Phones.push_back(CandidateOf(line, std::move(number)));
  } else if (name == "EMAIL") {
    card.EMails.push_back(CandidateOf(line, TextValue(value, v21)));
  } else if (name == "ADR") {
    card.Addresses.push_back(CandidateOf(line, AddressOf(line, value, v21)));
  } else if (name == "LABEL") {
    card.Labels.push_back(CandidateOf(line, TextValue(value, v21)));
  } else if (name == "NOTE") {
    AppendLine(card.Notes, TextValue(value, v21));
  } else if (name == "X-ABLABEL") {
    card.GroupLabels.emplace_back(line.Group, TextValue(value, v21));
  } else {
    auto extra = std::find_if(Extras.begin(), Extras.end(),
                              [&](const ExtraProperty& e) { return e.Name == name; });
    const std::string text =
        name == "ORG" ? Joined(Components(value, v21), ", ") : TextValue(value, v21);
    if (!text.empty()) card.ExtraLines.push_back(std::string(extra->Label) + ": " + text);
  }
}

// An address book's own label of a grouped item, "_$!<Mobile>!$_" as "Mobile".
std::string GroupLabel(const Card& card, const std::string& group) {
  if (group.empty()) return "";
  for (const auto& [labelGroup, label] : card.GroupLabels) {
    if (labelGroup != group) continue;
    if (label.size() > 8 && label.starts_with("_$!<") && label.ends_with(">!$_"))
      return label.substr(4, label.size() - 8);
    return label;
  }
  return "";
}

// The candidates, each labelled by its group's label where it has one.
std::vector<Candidate> Labelled(const Card& card, std::vector<GroupedCandidate>& grouped) {
  std::vector<Candidate> candidates;
  for (GroupedCandidate& item : grouped) {
    candidates.push_back(std::move(item.Value));
    if (std::string label = GroupLabel(card, item.Group); !label.empty())
      candidates.back().Label = label;
  }
  return candidates;
}

bool HasNames(const Card& card) {
  return card.Name && std::any_of(card.Name->begin(), card.Name->end(),
                                  [](const std::string& part) { return !part.empty(); });
}

std::optional<InputProblem> FillNames(const Card& card, ContactText& text) {
  if (!card.Name && !card.FullName)
    return InputProblem{card.Line, "a card without a name (neither N nor FN)"};
  if (card.Name) {
    std::vector<std::string> parts = *card.Name;
    parts.resize(std::max<std::size_t>(parts.size(), 5));
    text.Surname = Joined({parts[0], parts[4]}, " ");
    text.FirstNames = Joined({parts[3], parts[1], parts[2]}, " ");
  }
  if (text.Surname.empty() && text.FirstNames.empty() && card.FullName)
    NamesOfFullName(*card.FullName, text);
  return std::nullopt;
}

std::variant<Contact, InputProblem> ContactOf(Card& card, const std::string& inputName) {
  Contact contact;
  contact.Input = inputName;
  contact.Line = card.Line;
  ContactText& text = contact.Text;
  if (std::optional<InputProblem> problem = FillNames(card, text)) return *problem;
  ContactDetails details;
  details.Phones = Labelled(card, card.Phones);
  details.EMails = Labelled(card, card.EMails);
  // A label is the address written out; it stands in only for a card
  // without a structured one.
  details.Addresses = Labelled(card, card.Addresses.empty() ? card.Labels : card.Addresses);
  details.Notes = std::move(card.Notes);
  details.ExtraLines = std::move(card.ExtraLines);
  FillDetails(std::move(details), text);
  return contact;
}

// Reads the cards of a text's properties, one BEGIN to END at a time.
class CardsReader {
 public:
  explicit CardsReader(const std::string& inputName) : input_(inputName) {}

  ContactsRead Read(std::string_view text) {
    ContentLineReader lines(text);
    ContentLine line;
    while (lines.Next(line))
      if (!Take(line)) return std::move(read_);
    if (lines.Problem()) {
      Fail(*lines.Problem());
    } else if (card_) {
      Fail({card_->Line, "the card that starts here has no END:VCARD"});
    }
    return std::move(read_);
  }

 private:
  bool Fail(InputProblem problem) {
    read_.Contacts.clear();
    read_.Problem = std::move(problem);
    return false;
  }

  bool Take(ContentLine& line) {
    const bool begin = line.Name == "BEGIN" && UpperCaseAscii(std::string(line.Value)) == "VCARD";
    const bool end = line.Name == "END" && UpperCaseAscii(std::string(line.Value)) == "VCARD";
    if (!card_) {
      if (!begin) return Fail({line.Line, "outside a card (BEGIN:VCARD expected)"});
      card_ = Card{};
      card_->Line = line.Line;
      return true;
    }
    if (begin) return Fail({line.Line, "a card inside a card"});
    if (end) return EndCard();
    if (line.Name == "VERSION") {
      card_->Version21 = line.Value == "2.1";
      return true;
    }
    if (std::find(Bookkeeping.begin(), Bookkeeping.end(), line.Name) != Bookkeeping.end())
      return true;
    if (!IsMapped(line.Name)) {
      ++read_.NotKept[line.Name];
      return true;
    }
    // The label of a card that has its address already is not needed, nor
    // the full name of one that has its names.
    if (line.Name == "LABEL" && !card_->Addresses.empty()) return true;
    if (line.Name == "FN" && HasNames(*card_)) return true;
    auto value = DecodedValue(line);
    if (auto* problem = std::get_if<InputProblem>(&value)) return Fail(*problem);
    TakeProperty(*card_, line, std::get<std::string>(value));
    return true;
  }

  bool EndCard() {
    auto contact = ContactOf(*card_, input_);
    card_.reset();
    if (auto* problem = std::get_if<InputProblem>(&contact)) return Fail(*problem);
    read_.Contacts.push_back(std::move(std::get<Contact>(contact)));
    return true;
  }

  const std::string& input_;
  ContactsRead read_;
  std::optional<Card> card_;
};

}  // namespace

bool StartsVCard(std::string_view text) {
  const std::size_t start = text.find_first_not_of(" \t\r\n");
  return start != std::string_view::npos &&
         UpperCaseAscii(std::string(text.substr(start, 11))) == "BEGIN:VCARD";
}

ContactsRead ReadVCards(std::string_view text, const std::string& inputName) {
  return CardsReader(inputName).Read(text);
}

}  // namespace tellora::interchange
