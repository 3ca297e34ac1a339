#include "interchange/vcard_writer.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "interchange/byte_scan.h"
#include "interchange/contact.h"

namespace tellora::interchange {

namespace {

constexpr std::size_t MaxLineOctets = 75;

// A text value with its backslashes, commas, semicolons and line breaks
// escaped.
constexpr auto ToEscape = [](std::uint64_t word) {
  return BytesEqual(word, '\\') | BytesEqual(word, ',') | BytesEqual(word, ';') |
         BytesEqual(word, '\n');
};

std::string Escaped(std::string_view text) {
  return RewrittenBytes<2>(text, ToEscape, [&](std::size_t& at, std::size_t, Slot<2>& slot) {
    const char c = text[at++];
    if (c == '\\' || c == ',' || c == ';' || c == '\n') slot.Put('\\');
    slot.Put(c == '\n' ? 'n' : c);
  });
}

// A vCard 4.0 parameter value: quoted, with RFC 6868's ^^, ^n and ^'.
std::string QuotedParameter(std::string_view text) {
  std::string quoted = "\"";
  for (char c : text) {
    switch (c) {
      case '^': quoted += "^^"; break;
      case '\n': quoted += "^n"; break;
      case '"': quoted += "^'"; break;
      default: quoted.push_back(c);
    }
  }
  return quoted + "\"";
}

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Whether a fold at `cut` would part an escape from the letter it escapes:
// a backslash of a value, or a caret of a 4.0 parameter (a caret in a
// value is kept whole as well, which does no harm).
bool SplitsEscape(std::string_view line, std::size_t cut) {
  for (char escape : {'\\', '^'}) {
    std::size_t run = 0;
    while (run < cut && line[cut - 1 - run] == escape) ++run;
    if (run % 2 == 1) return true;
  }
  return false;
}

// 64 bits of hash over the six fields, eight bytes at a time, from one of
// two starting values.
std::uint64_t FieldsHash(const ContactText& text, std::uint64_t hash) {
  auto mix = [&](std::uint64_t word) {
    hash = (hash ^ word) * 0x100000001B3ull;
    hash ^= hash >> 29;
  };
  for (Field field : FileOrder) {
    const std::string& bytes = text.FieldText(field);
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) mix(EightBytes(bytes.data() + i));
    char rest[8] = {};
    bytes.copy(rest, bytes.size() - i, i);
    mix(EightBytes(rest) ^ (static_cast<std::uint64_t>(bytes.size()) << 56));
  }
  return hash;
}

// A UID that address books and CardDAV servers need to tell cards apart:
// made from the person's fields, so that an unchanged person keeps it from
// one export to the next. It has the form of a UUID of version 8.
std::string Uid(const ContactText& text) {
  const std::uint64_t high = FieldsHash(text, 0xCBF29CE484222325ull);
  const std::uint64_t low = FieldsHash(text, 0x84222325CBF29CE4ull);
  char uid[48];
  std::snprintf(uid, sizeof uid, "urn:uuid:%08x-%04x-8%03x-%04x-%012llx",
                static_cast<unsigned>(high >> 32), static_cast<unsigned>((high >> 16) & 0xFFFF),
                static_cast<unsigned>(high & 0xFFF),
                static_cast<unsigned>(0x8000 | ((low >> 48) & 0x3FFF)),
                static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFull));
  return uid;
}

}  // namespace

// Folded never inside a character nor inside an escape: the standard
// allows both, but not every reader does.
void AppendFolded(std::string& card, std::string_view line) {
  std::size_t room = MaxLineOctets;
  while (line.size() > room) {
    std::size_t cut = room;
    while (cut > 0 && IsContinuationByte(line[cut])) --cut;
    while (cut > 1 && SplitsEscape(line, cut)) --cut;
    card.append(line.substr(0, cut));
    card += "\r\n ";
    line.remove_prefix(cut);
    room = MaxLineOctets - 1;  // the blank that starts the next line counts
  }
  card.append(line);
  card += "\r\n";
}

std::string VCardOf(const ContactText& text, VCardVersion version) {
  const bool v40 = version == VCardVersion::V40;
  std::string card = "BEGIN:VCARD\r\n";
  card += v40 ? "VERSION:4.0\r\n" : "VERSION:3.0\r\n";
  // N before FN: a reader with the names needs the full name no more.
  AppendFolded(card, "N:" + Escaped(text.Surname) + ";" + Escaped(text.FirstNames) + ";;;");
  AppendFolded(card, "FN:" + Escaped(FullName(text)));
  if (!text.Address.empty()) {
    const std::string street = ":;;" + Escaped(text.Address) + ";;;;";
    if (v40) {
      AppendFolded(card, "ADR;LABEL=" + QuotedParameter(text.Address) + street);
    } else {
      AppendFolded(card, "ADR" + street);
      AppendFolded(card, "LABEL:" + Escaped(text.Address));
    }
  }
  if (!text.Phone.empty()) AppendFolded(card, "TEL:" + Escaped(text.Phone));
  if (!text.EMail.empty()) AppendFolded(card, "EMAIL:" + Escaped(text.EMail));
  if (!text.Comments.empty()) AppendFolded(card, "NOTE:" + Escaped(text.Comments));
  card += "UID:" + Uid(text) + "\r\n";
  card += "END:VCARD\r\n";
  return card;
}

std::string EscapedText(std::string_view text) { return Escaped(text); }

}  // namespace tellora::interchange
