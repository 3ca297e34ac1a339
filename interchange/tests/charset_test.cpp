// The two charsets of the file's bytes, and how auto tells them apart.

#include "interchange/charset.h"

#include <gtest/gtest.h>

#include "tests/support/test_persons.h"

namespace tellora::interchange {
namespace {

using tellora::testing::Named;

// The parameter is the charset, so the round trip below runs once for each of the two.
class EveryByte : public ::testing::TestWithParam<Charset> {};

// Each byte a charset has a printable character for comes back as itself.
TEST_P(EveryByte, PrintableBytesComeBackAsThemselves) {
  int kept = 0;
  // The counter is an int because an unsigned char would wrap at 255 and never end the loop. Bytes
  // below 32 are left to the line break, tab and lost byte tests.
  for (int b = 32; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    // A fresh list for each byte, so that an entry in it means this very byte has no character;
    // such a byte has become "?" and could not come back as itself.
    std::vector<std::string> lost;
    const std::string text = TextOfBytes(byte, GetParam(), lost);
    if (!lost.empty()) continue;
    // Counted so that a conversion which loses everything cannot pass by skipping every byte: 32
    // to 255 are 224 values, less DEL 223, less five more 218.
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
                           // GoogleTest takes letters, digits and underscores in these names, so
                           // the hyphen of "windows-1252" has to go.
                           return test.param == Charset::Cp437 ? "cp437" : "windows1252";
                         });

// Two bytes in the file are one character in the text, and neither direction counts as a loss. A
// CR or LF without its partner is one, as the lost byte cases show.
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

// Bytes are the file's, read in the charset In; Text is the UTF-8 they give, and Said the whole
// message expected.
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
  // An assertion that stops the test, since front() on an empty list is undefined.
  ASSERT_EQ(lost.size(), 1u);
  EXPECT_EQ(lost.front(), GetParam().Said);
}

// The first two bytes are values Windows-1252 leaves unused; the others are control bytes. CR and
// LF count among those when they stand alone: "lone\rCR" gives "lone?CR".
INSTANTIATE_TEST_SUITE_P(
    Cases, BytesWithoutCharacter,
    ::testing::Values(
        LostByte{"a\x81z", Charset::Windows1252, "a?z",
                 "byte 0x81, which windows-1252 has no character for, written as ?"},
        LostByte{"\x9D", Charset::Windows1252, "?",
                 "byte 0x9D, which windows-1252 has no character for, written as ?"},
        LostByte{"bell\x07", Charset::Cp437, "bell?", "the control byte 0x07, written as ?"},
        LostByte{"del\x7F", Charset::Windows1252, "del?", "the control byte 0x7F, written as ?"},
        LostByte{"lone\rCR", Charset::Cp437, "lone?CR", "the control byte 0x0D, written as ?"},
        LostByte{"lone\nLF", Charset::Cp437, "lone?LF", "the control byte 0x0A, written as ?"}),
    [](const auto& test) { return "case" + std::to_string(test.index); });

// The reverse of LostByte: Text is UTF-8 and Bytes what the file would hold. Others comes last
// with a default, so that a row names it just where letters of the other charset are to be
// avoided.
struct LostCharacter {
  std::string Text;
  Charset In;
  std::string Bytes;
  std::string Said;
  OtherLetters Others = OtherLetters::Allowed;
};

class CharactersWithoutByte : public ::testing::TestWithParam<LostCharacter> {};

// Each row has exactly one loss, even beside other letters outside ASCII: in
// "Dvo\xC5\x99\xC3\xA1k" the second one has its own byte 0xE1 in Windows-1252 and is not told.
TEST_P(CharactersWithoutByte, AreWrittenAsTheirClosestLettersOrQuestionMarksAndTold) {
  std::vector<std::string> lost;
  EXPECT_EQ(BytesOfText(GetParam().Text, GetParam().In, lost, GetParam().Others), GetParam().Bytes);
  ASSERT_EQ(lost.size(), 1u);
  EXPECT_EQ(lost.front(), GetParam().Said);
}

// U+03AC shows both steps of the choice. Code page 437 has no byte for it, so its closest letter
// U+03B1 is tried, byte 0xE0. When allowed, that byte is written; when avoided, it is refused
// because Windows-1252 reads it as a letter, and "?" is left, with both reasons in one message. A
// character of several UTF-8 bytes still gives a single "?". The literal before "Brien" is split
// because B is a hex digit and would join the escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, CharactersWithoutByte,
    ::testing::Values(
        LostCharacter{"\xC5\x81ukasz", Charset::Cp437, "Lukasz",
                      "\xC5\x81 (U+0141), which cp437 has no byte for, written as L"},
        LostCharacter{"Dvo\xC5\x99\xC3\xA1k", Charset::Windows1252, "Dvor\xE1k",
                      "\xC5\x99 (U+0159), which windows-1252 has no byte for, written as r"},
        LostCharacter{"\xCE\xAC", Charset::Cp437, "\xE0",
                      "\xCE\xAC (U+03AC), which cp437 has no byte for, written as \xCE\xB1"},
        LostCharacter{"5 \xE2\x82\xAC", Charset::Cp437, "5 ?",
                      "\xE2\x82\xAC (U+20AC), which cp437 has no byte for, written as ?"},
        LostCharacter{"\xE2\x95\x94", Charset::Windows1252, "?",
                      "\xE2\x95\x94 (U+2554), which windows-1252 has no byte for, written as ?"},
        LostCharacter{
            "\xF0\x9F\x98\x80!", Charset::Windows1252, "?!",
            "\xF0\x9F\x98\x80 (U+1F600), which windows-1252 has no byte for, written as ?"},
        LostCharacter{"a\x1B", Charset::Cp437, "a?", "the control character U+001B, written as ?"},
        LostCharacter{"a\xFF", Charset::Cp437, "a?", "a byte that is not UTF-8, written as ?"},
        // Kept off the bytes that read as letters in the other charset
        // alone: \x92 reads as \xC3\x86, \xE0 as \xC3\xA0 there.
        LostCharacter{"O\xE2\x80\x99"
                      "Brien",
                      Charset::Windows1252, "O'Brien",
                      "\xE2\x80\x99 (U+2019), written as ', as its byte would make the file's "
                      "bytes read as cp437",
                      OtherLetters::Avoided},
        LostCharacter{"\xCE\xB1", Charset::Cp437, "?",
                      "\xCE\xB1 (U+03B1), written as ?, as its byte would make the file's bytes "
                      "read as windows-1252",
                      OtherLetters::Avoided},
        LostCharacter{"\xCE\xAC", Charset::Cp437, "?",
                      "\xCE\xAC (U+03AC), which cp437 has no byte for, written as ?, as its byte "
                      "would make the file's bytes read as windows-1252",
                      OtherLetters::Avoided}),
    [](const auto& test) { return "case" + std::to_string(test.index); });

// The letters that tell the charsets apart are kept, with the rest.
TEST(FieldBytes, KeepingOffTheOtherCharsetsLettersKeepsItsOwn) {
  // One list serves both charsets, so a loss in either fails the last check. The bytes expected
  // are no letters on the other side: 0x81 has no character in Windows-1252, and 0xC9 is a
  // box-drawing character in code page 437.
  std::vector<std::string> lost;
  EXPECT_EQ(BytesOfText("M\xC3\xBCller, \xC3\x89mile", Charset::Cp437, lost, OtherLetters::Avoided),
            "M\x81ller, \x90mile");
  EXPECT_EQ(
      BytesOfText("M\xC3\xBCller, \xC3\x89mile", Charset::Windows1252, lost, OtherLetters::Avoided),
      "M\xFCller, \xC9mile");
  EXPECT_TRUE(lost.empty());
}

// The same letter takes a different byte in each charset, and the same byte a different character:
// 0xC9 is U+2554 here but a letter in the test above. The euro sign is tried in Windows-1252
// alone, as code page 437 would lose it.
TEST(FieldBytes, TheCharsetsDifferWhereTheyShould) {
  std::vector<std::string> lost;
  EXPECT_EQ(BytesOfText("M\xC3\xBCller", Charset::Cp437, lost), "M\x81ller");
  EXPECT_EQ(BytesOfText("M\xC3\xBCller", Charset::Windows1252, lost), "M\xFCller");
  EXPECT_EQ(BytesOfText("5 \xE2\x82\xAC", Charset::Windows1252, lost), "5 \x80");
  EXPECT_EQ(TextOfBytes("\xC9", Charset::Cp437, lost), "\xE2\x95\x94");
  EXPECT_TRUE(lost.empty());
}

TEST(Utf8From, ReadsTheCharsetsAnInputNamesAndRefusesWhatIsNotInThem) {
  EXPECT_EQ(Utf8From("G\xF3mez", "ISO-8859-1"), "G\xC3\xB3mez");
  // The length is given because the text holds a zero byte, at which a plain literal would end. FF
  // FE is the byte order mark for little-endian, so 41 00 reads as "A", and the mark itself does
  // not reach the result. The literal is split since A would extend the escape.
  EXPECT_EQ(Utf8From(std::string_view("\xFF\xFE"
                                      "A\0",
                                      4),
                     "UTF-16"),
            "A");
  // Two separate reasons for no result: here the text is plain ASCII and the name is unknown; in
  // the next line the name is known, but 0xFF never occurs in UTF-8.
  EXPECT_EQ(Utf8From("x", "NO-SUCH-CHARSET"), std::nullopt);
  EXPECT_EQ(Utf8From("\xFF", "UTF-8"), std::nullopt);
}

}  // namespace
}  // namespace tellora::interchange
