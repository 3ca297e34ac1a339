// Which charset a file's bytes are read in where no one has said.

#include "core/file_charset_rule.h"

#include <gtest/gtest.h>

#include "tests/support/test_persons.h"

namespace tellora {
namespace {

using testing::Named;

struct Verdict {
  std::string Surname;
  std::optional<FileCharset> Charset;
};

class CharsetOfBytesTest : public ::testing::TestWithParam<Verdict> {};

TEST_P(CharsetOfBytesTest, IsTheOneUnderWhichMoreBytesReadAsLatinLetters) {
  Directory directory;
  directory.Append(Named(GetParam().Surname, "Ann"));
  directory.Append(Named("Smith", "John"));
  EXPECT_EQ(CharsetOfBytes(directory), GetParam().Charset);
}

INSTANTIATE_TEST_SUITE_P(
    Names, CharsetOfBytesTest,
    ::testing::Values(Verdict{"M\x81ller", FileCharset::Cp437},        // ü in code page 437
                      Verdict{"M\xFCller", FileCharset::Windows1252},  // ü in Windows-1252
                      Verdict{"G\xA2mez Pe\xA4"
                              "a",
                              FileCharset::Cp437},  // ó, ñ
                      Verdict{"Ren\xE9 Fran\xE7ois", FileCharset::Windows1252},
                      Verdict{"\xC5ngstr\xF6m", FileCharset::Windows1252},  // Å, ö
                      // × and ÷ in Windows-1252 (╫ and ≈ in code page 437)
                      // stand among its letters but are none.
                      Verdict{"2\xD7"
                              "3 6\xF7"
                              "2",
                              std::nullopt},
                      Verdict{"Smith", std::nullopt}),
    [](const auto& test) { return "case" + std::to_string(test.index); });

TEST(CharsetToRead, IsTheOneSetElseTheBytesVerdictElseTheTextProgramsCharset) {
  Directory ascii;
  ascii.Append(Named("Smith", "John"));
  Directory windows;
  windows.Append(Named("M\xFCller", "Ann"));
  EXPECT_EQ(CharsetToRead(ascii, std::nullopt), FileCharset::Cp437);
  EXPECT_EQ(CharsetToRead(windows, std::nullopt), FileCharset::Windows1252);
  EXPECT_EQ(CharsetToRead(windows, FileCharset::Cp437), FileCharset::Cp437);
  EXPECT_EQ(CharsetToRead(ascii, FileCharset::Windows1252), FileCharset::Windows1252);
}

// Only a byte that reads as a letter in the other charset alone moves the
// verdict; every other byte a charset writes keeps it where it is.
TEST(SpeaksForTheOther, TellsTheBytesThatMoveTheVerdict) {
  for (FileCharset charset : {FileCharset::Cp437, FileCharset::Windows1252}) {
    for (int byte = 0x80; byte < 0x100; ++byte) {
      Directory directory;
      directory.Append(Named(std::string(1, static_cast<char>(byte)), ""));
      const bool speaks = SpeaksForTheOther(static_cast<unsigned char>(byte), charset);
      EXPECT_EQ(CharsetOfBytes(directory) == TheOtherCharset(charset), speaks)
          << CharsetName(charset) << " byte " << byte;
    }
  }
  EXPECT_TRUE(SpeaksForTheOther(0xE0, FileCharset::Cp437));        // α, à in Windows-1252
  EXPECT_TRUE(SpeaksForTheOther(0x94, FileCharset::Windows1252));  // ”, ö in code page 437
  EXPECT_FALSE(SpeaksForTheOther(0x81, FileCharset::Cp437));       // ü
}

}  // namespace
}  // namespace tellora
