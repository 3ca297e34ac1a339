#include "interchange/charset.h"

#include <iconv.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "core/utf8.h"
#include "interchange/byte_scan.h"

namespace tellora::interchange {

namespace {

constexpr char32_t NoCharacter = 0xFFFFFFFF;

// A byte's character in UTF-8; no bytes for one that has no character or
// is a control.
struct Utf8Character {
  char Bytes[4] = {};
  unsigned char Length = 0;
};

// Both directions of one charset, read once from the C library's iconv.
// Every character of both charsets lies below U+10000.
struct CharsetTable {
  std::array<char32_t, 256> CharacterOf{};
  std::array<Utf8Character, 256> Utf8Of{};
  std::vector<unsigned char> ByteOf = std::vector<unsigned char>(0x10000);  // 0: none
};

const char* IconvName(Charset charset) {
  return charset == Charset::Cp437 ? "CP437" : "WINDOWS-1252";
}

char32_t IconvCharacter(iconv_t converter, unsigned char byte) {
  char in = static_cast<char>(byte);
  char32_t out = 0;
  char* from = &in;
  auto* to = reinterpret_cast<char*>(&out);
  std::size_t fromLeft = 1;
  std::size_t toLeft = sizeof out;
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  if (iconv(converter, &from, &fromLeft, &to, &toLeft) == static_cast<std::size_t>(-1))
    return NoCharacter;  // one of the values Windows-1252 leaves unused
  return toLeft == 0 ? out : NoCharacter;
}

// Control characters have no place in a contact's text, but the tab does.
bool IsControl(char32_t c) { return c != U'\t' && (c < 0x20 || (c >= 0x7F && c <= 0x9F)); }

CharsetTable ReadTable(Charset charset) {
  iconv_t converter = iconv_open("UTF-32LE", IconvName(charset));
  if (converter == reinterpret_cast<iconv_t>(-1))
    throw std::runtime_error(std::string("the C library has no ") + IconvName(charset));
  CharsetTable table;
  table.CharacterOf[0] = NoCharacter;
  for (int byte = 1; byte < 256; ++byte) {
    const char32_t c = IconvCharacter(converter, static_cast<unsigned char>(byte));
    table.CharacterOf[byte] = c;
    if (c == NoCharacter || c >= 0x10000 || IsControl(c)) continue;
    std::string utf8;
    AppendUtf8(utf8, c);
    std::memcpy(table.Utf8Of[byte].Bytes, utf8.data(), utf8.size());
    table.Utf8Of[byte].Length = static_cast<unsigned char>(utf8.size());
    table.ByteOf[c] = static_cast<unsigned char>(byte);
  }
  iconv_close(converter);
  return table;
}

const CharsetTable& TableOf(Charset charset) {
  static const CharsetTable cp437 = ReadTable(Charset::Cp437);
  static const CharsetTable windows1252 = ReadTable(Charset::Windows1252);
  return charset == Charset::Cp437 ? cp437 : windows1252;
}

bool IsLatinLetter(char32_t c) { return c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7; }

// The bytes 128 to 255 of the directory's fields that read as Latin
// letters in the charset.
int LettersUnder(const Directory& directory, Charset charset) {
  const CharsetTable& table = TableOf(charset);
  int letters = 0;
  for (const Person& person : directory.Persons())
    for (Field field : FileOrder)
      for (char byte : person.FieldText(field))
        if (IsLatinLetter(table.CharacterOf[static_cast<unsigned char>(byte)])) ++letters;
  return letters;
}

std::string Hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

}  // namespace

const char* CharsetName(Charset charset) {
  return charset == Charset::Cp437 ? "cp437" : "windows-1252";
}

std::optional<Charset> CharsetNamed(std::string_view name) {
  if (name == "cp437") return Charset::Cp437;
  if (name == "windows-1252") return Charset::Windows1252;
  return std::nullopt;
}

namespace {

std::string NoCharacterFor(unsigned char byte, Charset charset) {
  return "byte 0x" + Hex(byte, 2) + ", which " + CharsetName(charset) + " has no character for";
}

// Writes the character of the byte at `at`, or of the CR LF pair there,
// and moves past it.
void PutCharacter(const CharsetTable& table, Charset charset, std::string_view bytes,
                  std::size_t& at, char*& out, std::vector<std::string>& lost) {
  const auto byte = static_cast<unsigned char>(bytes[at++]);
  const Utf8Character& character = table.Utf8Of[byte];
  if (character.Length != 0) {
    std::memcpy(out, character.Bytes, 4);
    out += character.Length;
  } else if (byte == '\r' && at < bytes.size() && bytes[at] == '\n') {
    *out++ = '\n';
    ++at;
  } else {
    *out++ = '?';
    lost.push_back(table.CharacterOf[byte] == NoCharacter ? NoCharacterFor(byte, charset)
                                                          : "the control byte 0x" + Hex(byte, 2));
  }
}

// Writes the byte of the character at `at`, or CR LF for "\n", and moves
// past it.
void PutByte(const CharsetTable& table, Charset charset, std::string_view text, std::size_t& at,
             char*& out, std::vector<std::string>& lost) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead >= 0x20 && lead < 0x7F) {
    *out++ = static_cast<char>(lead);
    ++at;
    return;
  }
  // Most letters outside ASCII are two bytes of UTF-8.
  if (lead >= 0xC2 && lead <= 0xDF && at + 1 < text.size()) {
    const auto next = static_cast<unsigned char>(text[at + 1]);
    const unsigned char byte = table.ByteOf[(lead & 0x1Fu) << 6 | (next & 0x3Fu)];
    if ((next & 0xC0) == 0x80 && byte != 0) {
      *out++ = static_cast<char>(byte);
      at += 2;
      return;
    }
  }
  const std::size_t start = at;
  const std::optional<char32_t> c = NextCharacter(text, at);
  if (c == U'\n') {
    *out++ = '\r';
    *out++ = '\n';
  } else if (c && *c < 0x10000 && table.ByteOf[*c] != 0) {
    *out++ = static_cast<char>(table.ByteOf[*c]);
  } else {
    *out++ = '?';
    if (!c)
      lost.push_back("a byte that is not UTF-8");
    else if (IsControl(*c))
      lost.push_back("the control character U+" + Hex(*c, 4));
    else
      lost.push_back(std::string(text.substr(start, at - start)) + " (U+" + Hex(*c, 4) +
                     "), which " + CharsetName(charset) + " has no byte for");
  }
}

}  // namespace

std::string TextOfBytes(std::string_view bytes, Charset charset, std::vector<std::string>& lost) {
  const CharsetTable& table = TableOf(charset);
  // A byte's character is at most three bytes of UTF-8.
  return RewrittenBytes(
      bytes, bytes.size() * 3, NotPrintableAscii,
      [&](std::size_t& at, char*& out) { PutCharacter(table, charset, bytes, at, out, lost); });
}

std::string BytesOfText(std::string_view text, Charset charset, std::vector<std::string>& lost) {
  const CharsetTable& table = TableOf(charset);
  // Each "\n" becomes two bytes.
  return RewrittenBytes(text, text.size() * 2, NotPrintableAscii, [&](std::size_t& at, char*& out) {
    PutByte(table, charset, text, at, out, lost);
  });
}

std::optional<Charset> CharsetOfDirectory(const Directory& directory) {
  const int cp437 = LettersUnder(directory, Charset::Cp437);
  const int windows1252 = LettersUnder(directory, Charset::Windows1252);
  if (cp437 == windows1252) return std::nullopt;
  return cp437 > windows1252 ? Charset::Cp437 : Charset::Windows1252;
}

std::optional<std::string> Utf8From(std::string_view text, const std::string& name) {
  iconv_t converter = iconv_open("UTF-8", name.c_str());
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out(text.size() * 4 + 4, '\0');
  char* from = const_cast<char*>(text.data());  // iconv does not write through it
  char* to = out.data();
  std::size_t fromLeft = text.size();
  std::size_t toLeft = out.size();
  const bool converted =
      iconv(converter, &from, &fromLeft, &to, &toLeft) != static_cast<std::size_t>(-1);
  iconv_close(converter);
  if (!converted) return std::nullopt;
  out.resize(out.size() - toLeft);
  return out;
}

}  // namespace tellora::interchange
