// The file's two charsets: each byte's character, and each character's
// byte or closest letter.

#include "core/file_charset.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <clocale>
#include <cstring>
#include <string>

namespace tellora {
namespace {

constexpr FileCharset Cp437 = FileCharset::Cp437;
constexpr FileCharset Windows1252 = FileCharset::Windows1252;

// GoogleTest takes only letters, digits and underscores in a parameter's name, so CharsetName's
// "windows-1252" with its hyphen would not do here.
std::string CharsetParamName(const ::testing::TestParamInfo<FileCharset>& info) {
  return info.param == Cp437 ? "cp437" : "windows1252";
}

// The C library's character for a byte, or nothing where it has none.
std::optional<char32_t> IconvCharacter(unsigned char byte, FileCharset charset) {
  // Naming the byte order keeps iconv from writing a byte order mark first, so one character fills
  // the four bytes of out exactly.
  iconv_t converter = iconv_open("UTF-32LE", charset == Cp437 ? "CP437" : "WINDOWS-1252");
  EXPECT_NE(converter, reinterpret_cast<iconv_t>(-1));
  char in = static_cast<char>(byte);
  unsigned char out[4] = {};
  char* from = &in;
  char* to = reinterpret_cast<char*>(out);
  // iconv moves both pointers on and counts both lengths down, so toLeft is 0 once a whole
  // character is written.
  std::size_t fromLeft = 1;
  std::size_t toLeft = sizeof out;
  const bool converted = iconv(converter, &from, &fromLeft, &to, &toLeft) != std::size_t(-1);
  iconv_close(converter);
  if (!converted || toLeft != 0) return std::nullopt;
  // The lowest byte comes first: 0xE9 in Windows-1252 is written E9 00 00 00 and gives U+00E9. The
  // fourth byte can be left out because Unicode ends at U+10FFFF, which needs only three.
  return char32_t{out[0]} | char32_t{out[1]} << 8 | char32_t{out[2]} << 16;
}

class EachCharset : public ::testing::TestWithParam<FileCharset> {};

// The tables were made once, from Python's codecs: the C library that
// tlrcard's other conversions use must read every byte the same.
TEST_P(EachCharset, ReadsEveryByteAsTheCLibraryDoes) {
  for (int byte = 1; byte < 256; ++byte)
    EXPECT_EQ(CharacterOfFileByte(static_cast<unsigned char>(byte), GetParam()),
              IconvCharacter(static_cast<unsigned char>(byte), GetParam()))
        << "byte " << byte;
}

TEST_P(EachCharset, GivesEachCharacterItsOwnByteBack) {
  int characters = 0;
  // Starts at 1 because U+0000 is written as a question mark, as a case below expects, so byte 0
  // would not come back.
  for (int byte = 1; byte < 256; ++byte) {
    const std::optional<char32_t> character =
        CharacterOfFileByte(static_cast<unsigned char>(byte), GetParam());
    if (!character) continue;
    ++characters;
    const FileByte back = FileByteOf(*character, GetParam());
    EXPECT_EQ(back.Byte, byte);
    EXPECT_EQ(back.Match, ByteMatch::Exact) << "byte " << byte;
  }
  // Without this count a table that had lost characters would still pass, since bytes without one
  // are skipped above. Of the 255 bytes tried, five unused ones leave 250.
  EXPECT_EQ(characters, GetParam() == Cp437 ? 255 : 250);  // Windows-1252 leaves five unused
}

INSTANTIATE_TEST_SUITE_P(Charsets, EachCharset, ::testing::Values(Cp437, Windows1252),
                         CharsetParamName);

// One character, the charset to write it in, and the byte and kind of match expected.
struct ByteCase {
  char32_t Character;
  FileCharset In;
  unsigned char Byte;
  ByteMatch Match;
};

// GoogleTest prints a failing parameter through this operator. The cast makes the character a
// plain number, which std::hex then shows as its code point.
std::ostream& operator<<(std::ostream& out, const ByteCase& c) {
  return out << "U+" << std::hex << static_cast<unsigned>(c.Character) << " in "
             << CharsetName(c.In);
}

class CharacterByte : public ::testing::TestWithParam<ByteCase> {};

// Under the C locale, where the C library's transliteration gives '?'
// for all of these: the rule is the same whatever the locale.
TEST_P(CharacterByte, IsItsOwnOrItsClosestLettersOrAQuestionMark) {
  // A null locale only asks for the current name. It is copied because a later setlocale call may
  // overwrite the string returned.
  const std::string locale = std::setlocale(LC_ALL, nullptr);
  std::setlocale(LC_ALL, "C");
  const FileByte byte = FileByteOf(GetParam().Character, GetParam().In);
  // Put back before the checks, so that later tests do not run under the C locale.
  std::setlocale(LC_ALL, locale.c_str());
  EXPECT_EQ(byte.Byte, GetParam().Byte);
  EXPECT_EQ(byte.Match, GetParam().Match);
}

// The closest match need not be ASCII: ẞ becomes ß, 0xDF, in Windows-1252, and ά becomes α, 0xE0,
// in code page 437. U+0081 is tried because Windows-1252 leaves byte 0x81 unused, so the control
// character of that number must not pass as the byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, CharacterByte,
    ::testing::Values(ByteCase{U'ř', Cp437, 'r', ByteMatch::Closest},
                      ByteCase{U'ř', Windows1252, 'r', ByteMatch::Closest},
                      ByteCase{U'Ł', Windows1252, 'L', ByteMatch::Closest},
                      ByteCase{U'ź', Cp437, 'z', ByteMatch::Closest},
                      ByteCase{U'đ', Cp437, 'd', ByteMatch::Closest},
                      ByteCase{U'ß', Cp437, 0xE1, ByteMatch::Exact},
                      ByteCase{U'ß', Windows1252, 0xDF, ByteMatch::Exact},
                      ByteCase{U'ẞ', Windows1252, 0xDF, ByteMatch::Closest},
                      ByteCase{U'“', Windows1252, 0x93, ByteMatch::Exact},
                      ByteCase{U'”', Cp437, '"', ByteMatch::Closest},
                      ByteCase{U'’', Cp437, '\'', ByteMatch::Closest},
                      ByteCase{U'–', Cp437, '-', ByteMatch::Closest},
                      ByteCase{U'ø', Cp437, 'o', ByteMatch::Closest},
                      // o with stroke and acute: ø where there is one, else o
                      ByteCase{U'ǿ', Windows1252, 0xF8, ByteMatch::Closest},
                      ByteCase{U'ǿ', Cp437, 'o', ByteMatch::Closest},
                      ByteCase{U'À', Cp437, 'A', ByteMatch::Closest},
                      ByteCase{U'ά', Cp437, 0xE0, ByteMatch::Closest},  // α
                      ByteCase{U'Ａ', Cp437, 'A', ByteMatch::Closest},  // full width
                      ByteCase{U'Ω', Cp437, 0xEA, ByteMatch::Exact},
                      ByteCase{U'Ω', Windows1252, '?', ByteMatch::QuestionMark},
                      ByteCase{U'€', Cp437, '?', ByteMatch::QuestionMark},
                      ByteCase{U'Ж', Windows1252, '?', ByteMatch::QuestionMark},
                      ByteCase{U'¨', Cp437, '?', ByteMatch::QuestionMark},  // no blank for it
                      ByteCase{U'😀', Cp437, '?', ByteMatch::QuestionMark},
                      ByteCase{U'\0', Cp437, '?', ByteMatch::QuestionMark},
                      ByteCase{U'\u0081', Windows1252, '?', ByteMatch::QuestionMark},
                      ByteCase{U'\t', Windows1252, '\t', ByteMatch::Exact}));

// CharsetNamed must undo CharsetName for both charsets, and a name it does not know, the empty one
// included, gives nothing and not a default.
TEST(CharsetNames, AreTheOnesTheCommandLinesTake) {
  for (FileCharset charset : {Cp437, Windows1252}) {
    EXPECT_EQ(CharsetNamed(CharsetName(charset)), charset);
    EXPECT_NE(TheOtherCharset(charset), charset);
  }
  EXPECT_STREQ(CharsetName(Cp437), "cp437");
  EXPECT_STREQ(CharsetName(Windows1252), "windows-1252");
  EXPECT_EQ(CharsetNamed("latin1"), std::nullopt);
  EXPECT_EQ(CharsetNamed(""), std::nullopt);
}

}  // namespace
}  // namespace tellora
