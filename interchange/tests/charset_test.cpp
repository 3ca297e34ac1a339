// The two charsets of the file's bytes, and how auto tells them apart.

#include "interchange/charset.h"

#include <gtest/gtest.h>

#include "tests/support/test_persons.h"

namespace tellora::interchange {
namespace {

using tellora::testing::Named;

class EveryByte : public ::testing::TestWithParam<Charset> {};

// Each byte a charset has a printable character for comes back as itself.
TEST_P(EveryByte, PrintableBytesComeBackAsThemselves) {
  int kept = 0;
  for (int b = 32; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    std::vector<std::string> lost;
    const std::string text = TextOfBytes(byte, GetParam(), lost);
    if (!lost.empty()) continue;
    ++kept;
    EXPECT_EQ(BytesOfText(text, GetParam(), lost), byte) << "byte " << b;
    EXPECT_TRUE(lost.empty()) << "byte " << b;
  }
  // All but DEL, and for Windows-1252 the five values it leaves unused.
  EXPECT_EQ(kept, GetParam() == Charset::Cp437 ? 223 : 218);
}

INSTANTIATE_TEST_SUITE_P(Charsets, EveryByte,
                         ::testing::Values(Charset::Cp437, Charset::Windows1252),
                         [](const auto& test) {
                           return test.param == Charset::Cp437 ? "cp437" : "windows1252";
                         });

TEST(FieldBytes, TheLineBreakPairIsANewLineAndBackAgain) {
  std::vector<std::string> lost;
  EXPECT_EQ(TextOfBytes("12 High St\r\nLondon", Charset::Cp437, lost), "12 High St\nLondon");
  EXPECT_EQ(BytesOfText("12 High St\nLondon", Charset::Cp437, lost), "12 High St\r\nLondon");
  EXPECT_TRUE(lost.empty());
}

// A tab is the one control character a contact's text keeps.
TEST(FieldBytes, TheTabIsKeptBothWays) {
  for (Charset charset : {Charset::Cp437, Charset::Windows1252}) {
    std::vector<std::string> lost;
    EXPECT_EQ(TextOfBytes("Mon\tFri", charset, lost), "Mon\tFri");
    EXPECT_EQ(BytesOfText("Mon\tFri", charset, lost), "Mon\tFri");
    EXPECT_TRUE(lost.empty()) << CharsetName(charset);
  }
}

struct LostByte {
  std::string Bytes;
  Charset In;
  std::string Text;
  std::string Said;
};

class BytesWithoutCharacter : public ::testing::TestWithParam<LostByte> {};

// Nothing is changed silently: each byte written as "?" is told.
TEST_P(BytesWithoutCharacter, AreWrittenAsQuestionMarksAndTold) {
  std::vector<std::string> lost;
  EXPECT_EQ(TextOfBytes(GetParam().Bytes, GetParam().In, lost), GetParam().Text);
  ASSERT_EQ(lost.size(), 1u);
  EXPECT_EQ(lost.front(), GetParam().Said);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BytesWithoutCharacter,
    ::testing::Values(LostByte{"a\x81z", Charset::Windows1252, "a?z",
                               "byte 0x81, which windows-1252 has no character for"},
                      LostByte{"\x9D", Charset::Windows1252, "?",
                               "byte 0x9D, which windows-1252 has no character for"},
                      LostByte{"bell\x07", Charset::Cp437, "bell?", "the control byte 0x07"},
                      LostByte{"del\x7F", Charset::Windows1252, "del?", "the control byte 0x7F"},
                      LostByte{"lone\rCR", Charset::Cp437, "lone?CR", "the control byte 0x0D"},
                      LostByte{"lone\nLF", Charset::Cp437, "lone?LF", "the control byte 0x0A"}),
    [](const auto& test) { return "case" + std::to_string(test.index); });

struct LostCharacter {
  std::string Text;
  Charset In;
  std::string Bytes;
  std::string Said;
};

class CharactersWithoutByte : public ::testing::TestWithParam<LostCharacter> {};

TEST_P(CharactersWithoutByte, AreWrittenAsQuestionMarksAndTold) {
  std::vector<std::string> lost;
  EXPECT_EQ(BytesOfText(GetParam().Text, GetParam().In, lost), GetParam().Bytes);
  ASSERT_EQ(lost.size(), 1u);
  EXPECT_EQ(lost.front(), GetParam().Said);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CharactersWithoutByte,
    ::testing::Values(LostCharacter{"\xC5\x81ukasz", Charset::Cp437, "?ukasz",
                                    "\xC5\x81 (U+0141), which cp437 has no byte for"},
                      LostCharacter{"5 \xE2\x82\xAC", Charset::Cp437, "5 ?",
                                    "\xE2\x82\xAC (U+20AC), which cp437 has no byte for"},
                      LostCharacter{"\xE2\x95\x94", Charset::Windows1252, "?",
                                    "\xE2\x95\x94 (U+2554), which windows-1252 has no byte for"},
                      LostCharacter{
                          "\xF0\x9F\x98\x80!", Charset::Windows1252, "?!",
                          "\xF0\x9F\x98\x80 (U+1F600), which windows-1252 has no byte for"},
                      LostCharacter{"a\x1B", Charset::Cp437, "a?", "the control character U+001B"}),
    [](const auto& test) { return "case" + std::to_string(test.index); });

TEST(FieldBytes, TheCharsetsDifferWhereTheyShould) {
  std::vector<std::string> lost;
  EXPECT_EQ(BytesOfText("M\xC3\xBCller", Charset::Cp437, lost), "M\x81ller");
  EXPECT_EQ(BytesOfText("M\xC3\xBCller", Charset::Windows1252, lost), "M\xFCller");
  EXPECT_EQ(BytesOfText("5 \xE2\x82\xAC", Charset::Windows1252, lost), "5 \x80");
  EXPECT_EQ(TextOfBytes("\xC9", Charset::Cp437, lost), "\xE2\x95\x94");
  EXPECT_TRUE(lost.empty());
}

struct Guess {
  std::string Surname;
  std::optional<Charset> Chosen;
};

class AutoCharset : public ::testing::TestWithParam<Guess> {};

TEST_P(AutoCharset, TakesTheCharsetUnderWhichTheBytesReadAsLetters) {
  Directory directory;
  directory.Append(Named(GetParam().Surname, "Ann"));
  directory.Append(Named("Smith", "John"));
  EXPECT_EQ(CharsetOfDirectory(directory), GetParam().Chosen);
}

INSTANTIATE_TEST_SUITE_P(
    Names, AutoCharset,
    ::testing::Values(Guess{"M\x81ller", Charset::Cp437},        // ü in code page 437
                      Guess{"M\xFCller", Charset::Windows1252},  // ü in Windows-1252
                      Guess{"G\xA2mez Pe\xA4"
                            "a",
                            Charset::Cp437},  // ó, ñ
                      Guess{"Ren\xE9"
                            " Fran\xE7ois",
                            Charset::Windows1252},
                      Guess{"\xC5ngstr\xF6m", Charset::Windows1252},  // Å, ö
                      Guess{"Smith", std::nullopt}),
    [](const auto& test) { return "case" + std::to_string(test.index); });

TEST(Utf8From, ReadsTheCharsetsAnInputNamesAndRefusesWhatIsNotInThem) {
  EXPECT_EQ(Utf8From("G\xF3mez", "ISO-8859-1"), "G\xC3\xB3mez");
  EXPECT_EQ(Utf8From(std::string_view("\xFF\xFE"
                                      "A\0",
                                      4),
                     "UTF-16"),
            "A");
  EXPECT_EQ(Utf8From("x", "NO-SUCH-CHARSET"), std::nullopt);
  EXPECT_EQ(Utf8From("\xFF", "UTF-8"), std::nullopt);
}

}  // namespace
}  // namespace tellora::interchange
