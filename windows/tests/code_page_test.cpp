/*
 * Checks the conversion between the bytes of a code page and the UTF-16 text shown in a box, in
 * both directions, together with the test for characters a box may take and the capitals of bytes.
 * The kind of box matters, because a line end is a real one in a multi-line box and two pictures
 * in a single-line box. The code page is state shared by the whole program, so CodePageTest sets
 * it for each test and puts the usual one back afterwards.
 */
#include "windows/classlib/code_page.h"

#include <gtest/gtest.h>

#include <QChar>

#include "tests/support/test_files.h"

namespace tellora::classlib {
namespace {

struct CharsetCase {
  std::string Bytes;
  Lines LineKind;
  std::u16string Text;
};

// The bytes, with control bytes and those outside ASCII as \xNN, and the kind of box.
void PrintTo(const CharsetCase& charset, std::ostream* out) {
  *out << tellora::testing::Quoted(charset.Bytes)
       << (charset.LineKind == Lines::Multi ? " multi-line" : " single line");
}

class CharsetRoundTripTest : public ::testing::TestWithParam<CharsetCase> {};

TEST_P(CharsetRoundTripTest, BytesShowAsTheTextAndComeBackTheSame) {
  // Both directions use one pair of values, so a case fits here only if its text leads back to
  // exactly the same bytes.
  EXPECT_EQ(BytesToText(GetParam().Bytes, GetParam().LineKind), GetParam().Text);
  EXPECT_EQ(TextToBytes(GetParam().Text, GetParam().LineKind), GetParam().Bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CharsetRoundTripTest,
    ::testing::Values(
        CharsetCase{"Plain ASCII 123", Lines::Single, u"Plain ASCII 123"},
        CharsetCase{"\xE9t\xE9 \xDF\xFF", Lines::Single, u"\u00e9t\u00e9 \u00df\u00ff"},
        CharsetCase{"\x80\x8A\x9F\x85", Lines::Single, u"\u20ac\u0160\u0178\u2026"},
        // The five unused values stand for the control characters of their number.
        CharsetCase{"\x81\x8D\x8F\x90\x9D", Lines::Single, u"\u0081\u008d\u008f\u0090\u009d"},
        CharsetCase{"one\r\ntwo", Lines::Multi, u"one\ntwo"},
        CharsetCase{"one\r\ntwo", Lines::Single, u"one\u240d\u240atwo"},
        // A lone 13 or 10 in a multi-line box survives as its picture.
        CharsetCase{"a\rb\nc\r\n", Lines::Multi, u"a\u240db\u240ac\n"}));

TEST(CharsetTest, CharactersWithoutAByteAreNotTaken) {
  EXPECT_FALSE(IsTakeable(u'\u4e2d', Lines::Multi));
  EXPECT_FALSE(IsTakeable(u'\u0100', Lines::Single));
  EXPECT_FALSE(IsTakeable(u'\0', Lines::Single));
  // A line feed is a line end in a multi-line box, but a single-line box has no place for one.
  EXPECT_FALSE(IsTakeable(u'\n', Lines::Single));
  EXPECT_TRUE(IsTakeable(u'\n', Lines::Multi));
  EXPECT_TRUE(IsTakeable(u'\u20ac', Lines::Single));
  // The character without a byte is dropped, while the paragraph separator U+2029 becomes a line
  // end of two bytes.
  EXPECT_EQ(TextToBytes(u"a\u4e2db\u2029c", Lines::Multi), "ab\r\nc");
}

// Every byte in each code page the program may use.
class CodePageTest : public ::testing::TestWithParam<FileCharset> {
 protected:
  void SetUp() override { SetCodePage(GetParam()); }
  // Without this, later tests in the same process would run with the code page of the last case.
  void TearDown() override { SetCodePage(WindowedProgramCharset); }
};

// Qt's Unicode tables know the capital of every letter.
TEST_P(CodePageTest, TheCapitalOfEveryByteIsItsCharactersCapital) {
  for (int byte = 1; byte < 256; ++byte) {
    const QChar upper = QChar(CharacterOfByte(static_cast<unsigned char>(byte))).toUpper();
    // A capital that has no byte in the page leaves the byte as it is: µ is B5 in Windows-1252,
    // and its capital, a Greek letter, is missing there, so B5 stays B5.
    const unsigned char expected = ByteOfCharacter(upper.unicode()).value_or(byte);
    EXPECT_EQ(CapitalOf(static_cast<unsigned char>(byte)), expected) << byte;
  }
  const bool cp437 = GetParam() == FileCharset::Cp437;
  EXPECT_EQ(CapitalOf(cp437 ? 0x81 : 0xFC), cp437 ? 0x9A : 0xDC);  // ü
}

TEST_P(CodePageTest, EveryByteButZeroSurvivesARoundTrip) {
  for (int byte = 1; byte < 256; ++byte) {
    auto character = CharacterOfByte(static_cast<unsigned char>(byte));
    // Holds only if no two bytes share a character, since the way back could return just one of
    // them.
    ASSERT_EQ(ByteOfCharacter(character), byte) << byte;
  }
}

INSTANTIATE_TEST_SUITE_P(BothCharsets, CodePageTest,
                         ::testing::Values(FileCharset::Cp437, FileCharset::Windows1252),
                         [](const auto& testInfo) {
                           return std::string(testInfo.param == FileCharset::Cp437 ? "Cp437"
                                                                                   : "Windows1252");
                         });

}  // namespace
}  // namespace tellora::classlib
