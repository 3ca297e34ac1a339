#include "interchange/vcard_reader.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <set>
#include <unordered_map>
#include <variant>

#include "core/person.h"
#include "core/utf8.h"
#include "interchange/byte_scan.h"
#include "interchange/charset.h"
#include "interchange/contact_details.h"
#include "interchange/contact_names.h"
#include "interchange/person_fitting.h"
#include "interchange/vcard_lines.h"

namespace tellora::interchange {

namespace {

// Properties that describe the card itself, not the person, or that the
// name and the company are read from: passed over without a word.
constexpr std::array<std::string_view, 7> Bookkeeping = {
    "PRODID", "REV", "UID", "X-ABUID", "X-MOZILLA-HTML", "X-ABSHOWAS", "KIND"};

// Properties that fill a field, or help to.
constexpr std::array<std::string_view, 8> Mapped = {"N",   "FN",    "TEL",  "EMAIL",
                                                    "ADR", "LABEL", "NOTE", "X-ABLABEL"};

struct ExtraProperty {
  std::string_view Name;
  std::string_view Label;
  ExtraKind Kind;
};

// Properties kept as a line of the comments, under their label.
constexpr std::array<ExtraProperty, 7> Extras = {{
    {"ORG", "Organisation", ExtraKind::Organisation},
    {"TITLE", "Title", ExtraKind::Organisation},
    {"ROLE", "Role", ExtraKind::Organisation},
    {"URL", "Web", ExtraKind::Web},
    {"NICKNAME", "Nickname", ExtraKind::Other},
    {"BDAY", "Birthday", ExtraKind::Other},
    {"ANNIVERSARY", "Anniversary", ExtraKind::Other},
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
  std::size_t Start = 0;
  bool Version21 = false;
  std::optional<std::vector<std::string>> Name;
  NameParts Names;
  std::vector<GroupedCandidate> Phones;
  std::vector<GroupedCandidate> EMails;
  std::vector<GroupedCandidate> Addresses;
  std::vector<GroupedCandidate> Labels;
  std::string Notes;
  std::vector<ExtraLine> ExtraLines;
  std::unordered_map<std::string, std::string> GroupLabels;
  // The properties of one ALTID taken: the others are other forms of them.
  std::set<std::pair<std::string, std::string>> AlternativesTaken;
  std::vector<std::string> NotKept;
  std::vector<std::string> PassedOver;
};

std::string QuotedPrintableDecoded(std::string_view value) {
  auto hex = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::string bytes;
  bytes.reserve(value.size());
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
// from its CHARSET. A charset that the C library does not know, or that
// the bytes are not in, is passed over, and the bytes read as if unnamed.
// Most values are UTF-8 as they stand: the line's own, else the one made
// in `decoded`.
std::string_view DecodedValue(ContentLine& line, std::string& decoded,
                              std::vector<std::string>& passedOver) {
  const bool quotedPrintable = line.HasValue("ENCODING", "QUOTED-PRINTABLE");
  const std::string charset = UpperCaseAscii(line.ValueOf("CHARSET"));
  const bool unnamed = charset.empty() || charset == "UTF-8" || charset == "US-ASCII";
  if (!quotedPrintable && unnamed && FirstInvalidUtf8(line.Value) == std::string::npos)
    return line.Value;
  std::string value = quotedPrintable ? QuotedPrintableDecoded(line.Value) : std::move(line.Value);
  if (unnamed) return decoded = Utf8OfUnnamedBytes(std::move(value));
  if (std::optional<std::string> converted = Utf8From(value, charset))
    return decoded = std::move(*converted);
  passedOver.push_back("line " + std::to_string(line.Line) + ", " + line.Name +
                       ", not in its charset " + line.ValueOf("CHARSET"));
  return decoded = Utf8OfUnnamedBytes(std::move(value));
}

// An escaped value as text: vCard 3.0 and 4.0 escape backslashes, commas,
// semicolons and line breaks, 2.1 only semicolons. Where each component
// ends (at a semicolon that is not escaped) goes to `ends`, when given. A
// comma that is not escaped parts the values of a list in 3.0 and 4.0,
// and becomes `listSeparator`.
std::string Unescaped(std::string_view value, bool version21, std::vector<std::size_t>* ends,
                      char listSeparator = ',') {
  auto special = [](std::uint64_t eight) {
    return BytesEqual(eight, ';') | BytesEqual(eight, '\\') | BytesEqual(eight, ',');
  };
  std::string text =
      RewrittenBytes<1>(value, special, [&](std::size_t& at, std::size_t written, Slot<1>& slot) {
        const char c = value[at++];
        const char next = at < value.size() ? value[at] : '\0';
        if (c == ';' && ends != nullptr) ends->push_back(written);
        if (c == ',' && !version21) return slot.Put(listSeparator);
        if (c != '\\') return slot.Put(c);
        if (next == ';' || (!version21 && (next == '\\' || next == ',' || next == ':'))) {
          ++at;
          return slot.Put(next);
        }
        if (!version21 && (next == 'n' || next == 'N')) {
          ++at;
          return slot.Put('\n');
        }
        slot.Put(c);
      });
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
  parts.reserve(ends.size());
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
  for (const Parameter& p : line.Parameters) {
    if (p.Name == "PREF" && !p.Values.empty())
      candidate.Rank = std::min(candidate.Rank, std::atoi(p.Values.front().c_str()));
    if (p.Name != "TYPE") continue;
    for (const std::string& type : p.Values) {
      const std::string upper = UpperCaseAscii(type);
      if (upper == "PREF") candidate.Rank = std::min(candidate.Rank, 1);
      if (upper == "FAX" || upper == "PAGER" || upper == "MODEM" || upper == "TEXTPHONE")
        candidate.NotForCalls = true;
      if (type.empty() ||
          std::find(SilentTypes.begin(), SilentTypes.end(), upper) != SilentTypes.end())
        continue;
      if (!candidate.Label.empty()) candidate.Label += ", ";
      candidate.Label += LowerAscii(type);
    }
  }
  return {std::move(candidate), line.Group};
}

bool IsMapped(std::string_view name) {
  return std::find(Mapped.begin(), Mapped.end(), name) != Mapped.end() ||
         std::any_of(Extras.begin(), Extras.end(),
                     [&](const ExtraProperty& e) { return e.Name == name; });
}

// The properties whose values are read: the mapped ones and those that
// begin, end or mark a card. A photo's megabytes are passed over.
bool IsWanted(std::string_view name) {
  return IsMapped(name) || name == "BEGIN" || name == "END" || name == "VERSION" ||
         name == "X-ABSHOWAS" || name == "KIND" || name == "AGENT";
}

// The names a card gives, and the company it may be.
void TakeNames(Card& card, const ContentLine& line, std::string_view value) {
  const bool v21 = card.Version21;
  if (line.Name == "N" && !card.Name) {
    // Several given names, or titles, are a list: words of the name.
    card.Name = Components(value, v21, ' ');
    const std::vector<std::string>& parts = *card.Name;
    const auto part = [&](std::size_t i) { return i < parts.size() ? parts[i] : std::string(); };
    card.Names.Surname = Joined({part(0), part(4)}, " ");
    card.Names.FirstNames = Joined({part(3), part(1), part(2)}, " ");
  } else if (line.Name == "FN" && card.Names.FullName.empty()) {
    card.Names.FullName = TextValue(value, v21);
  } else if (line.Name == "NICKNAME" && card.Names.Nickname.empty()) {
    card.Names.Nickname = TextValue(value, v21);
  } else if (line.Name == "ORG" && card.Names.Organisation.empty()) {
    card.Names.Organisation = Components(value, v21).front();
  }
}

// Takes one of the mapped properties into the card.
void TakeProperty(Card& card, const ContentLine& line, std::string_view value) {
  const bool v21 = card.Version21;
  const std::string& name = line.Name;
  TakeNames(card, line, value);
  if (name == "N" || name == "FN") return;
  if (name == "TEL") {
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
    card.GroupLabels.emplace(line.Group, TextValue(value, v21));
  } else {
    auto extra = std::find_if(Extras.begin(), Extras.end(),
                              [&](const ExtraProperty& e) { return e.Name == name; });
    const std::string text =
        name == "ORG" ? Joined(Components(value, v21), ", ") : TextValue(value, v21);
    if (!text.empty())
      card.ExtraLines.push_back({extra->Kind, std::string(extra->Label) + ": " + text});
  }
}

// An address book's own label of a grouped item, "_$!<Mobile>!$_" as "Mobile".
std::string GroupLabel(const Card& card, const std::string& group) {
  if (group.empty()) return "";
  auto found = card.GroupLabels.find(group);
  if (found == card.GroupLabels.end()) return "";
  const std::string& label = found->second;
  if (label.size() > 8 && label.starts_with("_$!<") && label.ends_with(">!$_"))
    return label.substr(4, label.size() - 8);
  return label;
}

// The candidates, each labelled by its group's label where it has one.
std::vector<Candidate> Labelled(const Card& card, std::vector<GroupedCandidate>& grouped) {
  std::vector<Candidate> candidates;
  for (GroupedCandidate& item : grouped) {
    candidates.push_back(std::move(item.Value));
    if (std::string label = GroupLabel(card, item.Group); !label.empty()) {
      candidates.back().Label = label;
      candidates.back().NotForCalls = candidates.back().NotForCalls || IsNotForCalls(label);
    }
  }
  return candidates;
}

// The card as a contact; nothing, and the reason, for a card that names
// no one.
std::variant<Contact, std::string> ContactOf(Card& card) {
  Contact contact;
  contact.Line = card.Line;
  ContactDetails details;
  details.Phones = Labelled(card, card.Phones);
  details.EMails = Labelled(card, card.EMails);
  // A label is the address written out; it stands in only for a card
  // without a structured one.
  details.Addresses = Labelled(card, card.Addresses.empty() ? card.Labels : card.Addresses);
  details.Notes = std::move(card.Notes);
  details.ExtraLines = std::move(card.ExtraLines);
  DropRepeatedOrganisation(details.ExtraLines, card.Names);
  FillDetails(std::move(details), contact);
  const Naming naming = FillNames(card.Names, contact.Text);
  if (naming == Naming::None)
    return std::string("a card without a name, an e-mail address or a telephone");
  contact.NamedByFallback = naming == Naming::Fallback;
  contact.NotKept = std::move(card.NotKept);
  contact.PassedOver = std::move(card.PassedOver);
  return contact;
}

// Reads the cards of a text's properties, one BEGIN to END at a time.
// A card that cannot be read whole is read as well as it can be; only
// one that names no one is left out, and it is kept whole.
class CardsReader {
 public:
  CardsReader(const HeldText& text, const std::string& inputName, std::size_t mostContacts)
      : shared_(text), text_(text.Text()), input_(inputName), most_(mostContacts) {}

  ContactsRead Read() {
    ContentLineReader lines(text_, IsWanted);
    ContentLine line;
    while (!read_.Problem && lines.Next(line)) {
      Take(line);
      lines.ReadingVersion21(card_ && card_->Version21);
    }
    if (card_ && !read_.Problem) EndCard(text_.size(), false);
    return std::move(read_);
  }

 private:
  static bool Is(const ContentLine& line, std::string_view name) {
    return line.Name == name && UpperCaseAscii(std::string(line.Value)) == "VCARD";
  }

  void Take(ContentLine& line) {
    const bool agentBefore = agentBefore_;
    agentBefore_ = false;
    if (embedded_ > 0) {
      embedded_ += Is(line, "BEGIN") ? 1 : Is(line, "END") ? -1 : 0;
      return;
    }
    if (Is(line, "BEGIN") && card_ && agentBefore) {
      // vCard 2.1 gives an AGENT's card whole on the lines after it, to
      // its own END: part of this card, not the END of it.
      embedded_ = 1;
    } else if (Is(line, "BEGIN")) {
      if (card_) EndCard(line.Start, false);  // a card whose END is missing
      card_ = Card{};
      card_->Line = line.Line;
      card_->Start = line.Start;
    } else if (!card_) {
      read_.PassedOver.push_back("line " + std::to_string(line.Line) + ", outside a card");
    } else if (Is(line, "END")) {
      EndCard(line.End, true);
    } else if (!line.NotAProperty.empty()) {
      card_->PassedOver.push_back("line " + std::to_string(line.Line) + ", which is no property (" +
                                  line.NotAProperty + ")");
    } else {
      TakeProperty(line);
    }
  }

  void TakeProperty(ContentLine& line) {
    agentBefore_ = line.Name == "AGENT" && line.Value.empty();
    if (line.Name == "VERSION") {
      card_->Version21 = line.Value == "2.1";
      return;
    }
    if (line.Name == "X-ABSHOWAS" && UpperCaseAscii(line.Value) == "COMPANY")
      card_->Names.Company = true;
    if (line.Name == "KIND" &&
        (UpperCaseAscii(line.Value) == "ORG" || UpperCaseAscii(line.Value) == "ORGANIZATION"))
      card_->Names.Company = true;
    if (std::find(Bookkeeping.begin(), Bookkeeping.end(), line.Name) != Bookkeeping.end()) return;
    if (!IsMapped(line.Name)) return NotKept(line.Name);
    if (const std::string altid = line.ValueOf("ALTID"); !altid.empty())
      if (!card_->AlternativesTaken.emplace(line.Name, altid).second)
        return NotKept(line.Name + " (another form of one taken)");
    // The names are those of the first N and FN; another has no place.
    if ((line.Name == "N" && card_->Name) || (line.Name == "FN" && !card_->Names.FullName.empty()))
      return NotKept(line.Name);
    // The label of a card that has its address already is not needed.
    if (line.Name == "LABEL" && !card_->Addresses.empty()) return;
    std::string decoded;
    interchange::TakeProperty(*card_, line, DecodedValue(line, decoded, card_->PassedOver));
    // The line's room serves the next line, but a value of megabytes gives
    // its room back at once.
    constexpr std::size_t LongestValueKept = 64 * 1024;
    if (line.Value.capacity() > LongestValueKept) std::string().swap(line.Value);
  }

  void NotKept(const std::string& name) {
    ++read_.NotKept[name];
    card_->NotKept.push_back(name);
  }

  // The card's own text, from its BEGIN to `end`, as a card of its own:
  // a part of the input where it ends as a card does, else a copy ended.
  HeldText Original(std::size_t end, bool ended) const {
    const std::string_view card = text_.substr(card_->Start, end - card_->Start);
    const bool lineEnded = card.empty() || card.back() == '\n' || card.back() == '\r';
    if (lineEnded && ended) return shared_.Part(card);
    std::string original(card);
    if (!lineEnded) original += "\r\n";
    if (!ended) original += "END:VCARD\r\n";
    return HeldText(std::move(original));
  }

  void EndCard(std::size_t end, bool ended) {
    if (read_.Contacts.size() + read_.Unread.size() >= most_) {
      read_.Problem = TooManyContacts(card_->Line, most_);
      return;
    }
    auto contact = ContactOf(*card_);
    if (auto* reason = std::get_if<std::string>(&contact)) {
      read_.Unread.push_back({input_, card_->Line, *reason, Original(end, ended)});
    } else {
      Contact& read = std::get<Contact>(contact);
      read.Input = input_;
      if (FullNameBeyondNames(card_->Names, read.Text)) {
        ++read_.NotKept["FN"];
        read.NotKept.push_back("FN");
      }
      // Only what may not come in whole needs its card kept.
      if (!read.NotKept.empty() || !read.PassedOver.empty() || MayLoseAnything(read.Text))
        read.Original = Original(end, ended);
      read_.Contacts.push_back(std::move(read));
    }
    card_.reset();
  }

  const HeldText& shared_;
  std::string_view text_;
  const std::string& input_;
  std::size_t most_;
  ContactsRead read_;
  std::optional<Card> card_;
  bool agentBefore_ = false;  // the line before was an AGENT without a value
  int embedded_ = 0;          // how deep in an AGENT's card the lines are
};

}  // namespace

bool StartsVCard(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    at = text.find_first_not_of(" \t\r\n", at);
    if (at == std::string_view::npos) return false;
    if (text[at] != '#') return UpperCaseAscii(std::string(text.substr(at, 11))) == "BEGIN:VCARD";
    at = text.find_first_of("\r\n", at);  // past a comment line
  }
  return false;
}

ContactsRead ReadVCards(const HeldText& text, const std::string& inputName,
                        std::size_t mostContacts) {
  return CardsReader(text, inputName, mostContacts).Read();
}

ContactsRead ReadVCards(std::string_view text, const std::string& inputName,
                        std::size_t mostContacts) {
  return ReadVCards(HeldText(std::string(text)), inputName, mostContacts);
}

}  // namespace tellora::interchange
