#include "interchange/charset.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/file_charset_rule.h"
#include "core/utf8.h"
#include "interchange/byte_scan.h"

namespace tellora::interchange {

namespace {

// Control characters have no place in a contact's text, but the tab does.
bool IsControl(char32_t c) { return c != U'\t' && (c < 0x20 || (c >= 0x7F && c <= 0x9F)); }

// Both directions of a charset as the loops below want them: the core's
// tables, laid out once for a lookup each.
struct CharsetTables {
  using Bytes = std::array<unsigned char, BeyondFileCharacters>;  // 0: none

  std::array<Piece<4>, 256> Utf8Of;  // none for a control
  Bytes ByteOf;
  Bytes ByteNotSpeakingForTheOther;  // SpeaksForTheOther() taken as none

  const Bytes& ByteOfFor(OtherLetters others) const {
    return others == OtherLetters::Allowed ? ByteOf : ByteNotSpeakingForTheOther;
  }
};

CharsetTables TablesFor(Charset charset) {
  CharsetTables tables{};
  for (int byte = 1; byte < 256; ++byte) {
    const std::optional<char32_t> c =
        CharacterOfFileByte(static_cast<unsigned char>(byte), charset);
    if (!c) continue;
    tables.ByteOf[*c] = static_cast<unsigned char>(byte);
    if (!SpeaksForTheOther(static_cast<unsigned char>(byte), charset))
      tables.ByteNotSpeakingForTheOther[*c] = static_cast<unsigned char>(byte);
    if (IsControl(*c)) continue;
    std::string utf8;
    AppendUtf8(utf8, *c);
    tables.Utf8Of[byte] = Piece<4>(utf8);
  }
  return tables;
}

const CharsetTables& TablesOf(Charset charset) {
  static const CharsetTables cp437 = TablesFor(Charset::Cp437);
  static const CharsetTables windows1252 = TablesFor(Charset::Windows1252);
  return charset == Charset::Cp437 ? cp437 : windows1252;
}

std::string Hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

std::string WrittenAs(unsigned char byte, Charset charset) {
  const Piece<4>& character = TablesOf(charset).Utf8Of[byte];
  return ", written as " + std::string(character.Bytes, character.Length);
}

// Tells in `lost` of a byte that has no character of its own and is not
// the CR LF pair, which is written as "?", and moves past it.
[[gnu::noinline]] void LoseByte(Charset charset, std::string_view bytes, std::size_t& at,
                                std::vector<std::string>& lost) {
  const auto byte = static_cast<unsigned char>(bytes[at++]);
  lost.push_back((CharacterOfFileByte(byte, charset)
                      ? "the control byte 0x" + Hex(byte, 2)
                      : "byte 0x" + Hex(byte, 2) + ", which " + CharsetName(charset) +
                            " has no character for") +
                 ", written as ?");
}

// Puts the character of the byte at `at` and moves past it.
void PutCharacter(const CharsetTables& tables, Charset charset, std::string_view bytes,
                  std::size_t& at, Slot<4>& slot, std::vector<std::string>& lost) {
  const Piece<4>& character = tables.Utf8Of[static_cast<unsigned char>(bytes[at])];
  if (character.Length != 0) {
    ++at;
    slot.PutPiece(character);
  } else if (bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') {
    at += 2;
    slot.Put('\n');
  } else {
    LoseByte(charset, bytes, at, lost);
    slot.Put('?');
  }
}

// UTF-8 text on its way to the file's bytes, and what it lost there.
struct Conversion {
  Charset To;
  const CharsetTables::Bytes& ByteOf;  // of the charset, as far as Others allows
  OtherLetters Others;
  std::vector<std::string>& Lost;

  bool Keeps(unsigned char byte) const {
    return Others == OtherLetters::Allowed || !SpeaksForTheOther(byte, To);
  }
};

// The byte the file keeps for a character (`written` in the text); what
// is not the character's own byte is described in the conversion's losses.
unsigned char ByteFor(char32_t c, std::string_view written, const Conversion& conversion) {
  auto character = [&] { return std::string(written) + " (U+" + Hex(c, 4) + ")"; };
  if (IsControl(c)) {
    conversion.Lost.push_back("the control character U+" + Hex(c, 4) + ", written as ?");
    return '?';
  }
  const FileByte byte = FileByteOf(c, conversion.To);
  if (byte.Match == ByteMatch::Exact && conversion.Keeps(byte.Byte)) return byte.Byte;
  const std::string otherwise = ", as its byte would make the file's bytes read as " +
                                std::string(CharsetName(TheOtherCharset(conversion.To)));
  if (byte.Match == ByteMatch::Exact) {
    const std::optional<unsigned char> closest = ClosestFileByte(c, conversion.To);
    const unsigned char kept = closest && conversion.Keeps(*closest) ? *closest : '?';
    conversion.Lost.push_back(character() + WrittenAs(kept, conversion.To) + otherwise);
    return kept;
  }
  const bool keeps = conversion.Keeps(byte.Byte);
  conversion.Lost.push_back(character() + ", which " + CharsetName(conversion.To) +
                            " has no byte for" + WrittenAs(keeps ? byte.Byte : '?', conversion.To) +
                            (keeps ? "" : otherwise));
  return keeps ? byte.Byte : '?';
}

// The byte of the character at `at`, moving past it: the characters that
// are not ASCII, a line break or a letter of two bytes.
[[gnu::noinline]] unsigned char OtherByte(std::string_view text, std::size_t& at,
                                          const Conversion& conversion) {
  const std::size_t start = at;
  const std::optional<char32_t> c = NextCharacter(text, at);
  if (c) return ByteFor(*c, text.substr(start, at - start), conversion);
  conversion.Lost.push_back("a byte that is not UTF-8, written as ?");
  return '?';
}

// Puts the byte of the character at `at` and moves past it.
void PutByte(std::string_view text, std::size_t& at, Slot<2>& slot, const Conversion& conversion) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead >= 0x20 && lead < 0x7F) {
    ++at;
    return slot.Put(static_cast<char>(lead));
  }
  if (lead == '\n') {
    ++at;
    slot.Put('\r');
    return slot.Put('\n');
  }
  // Most letters outside ASCII are two bytes of UTF-8.
  if (lead >= 0xC2 && lead <= 0xDF && at + 1 < text.size()) {
    const auto next = static_cast<unsigned char>(text[at + 1]);
    const unsigned char byte = conversion.ByteOf[(lead & 0x1Fu) << 6 | (next & 0x3Fu)];
    if ((next & 0xC0) == 0x80 && byte != 0) {
      at += 2;
      return slot.Put(static_cast<char>(byte));
    }
  }
  slot.Put(static_cast<char>(OtherByte(text, at, conversion)));
}

}  // namespace

std::string TextOfBytes(std::string_view bytes, Charset charset, std::vector<std::string>& lost) {
  const CharsetTables& tables = TablesOf(charset);
  // A byte's character is at most three bytes of UTF-8, in a piece of four.
  return RewrittenBytes<4>(bytes, NotPrintableAscii,
                           [&](std::size_t& at, std::size_t, Slot<4>& slot) {
                             PutCharacter(tables, charset, bytes, at, slot, lost);
                           });
}

std::string BytesOfText(std::string_view text, Charset charset, std::vector<std::string>& lost,
                        OtherLetters others) {
  const Conversion conversion{charset, TablesOf(charset).ByteOfFor(others), others, lost};
  // Each "\n" becomes two bytes.
  return RewrittenBytes<2>(
      text, NotPrintableAscii,
      [&](std::size_t& at, std::size_t, Slot<2>& slot) { PutByte(text, at, slot, conversion); });
}

std::optional<std::string> Utf8From(std::string_view text, const std::string& name) {
  iconv_t converter = iconv_open("UTF-8", name.c_str());
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  // Room for the text once, which most texts need at most (UTF-16 of
  // ASCII half of it), made more as the conversion asks.
  std::string out(text.size() + 16, '\0');
  char* from = const_cast<char*>(text.data());  // iconv does not write through it
  std::size_t fromLeft = text.size();
  std::size_t done = 0;
  bool converted = true;
  while (converted && fromLeft > 0) {
    char* to = out.data() + done;
    std::size_t toLeft = out.size() - done;
    const bool stopped =
        iconv(converter, &from, &fromLeft, &to, &toLeft) == static_cast<std::size_t>(-1);
    done = out.size() - toLeft;
    if (stopped && errno == E2BIG)
      out.resize(out.size() + out.size() / 2);
    else
      converted = !stopped;
  }
  iconv_close(converter);
  if (!converted) return std::nullopt;
  out.resize(done);
  return out;
}

}  // namespace tellora::interchange
