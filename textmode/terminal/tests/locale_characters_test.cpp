/*
 * Checks, under a chosen LC_CTYPE locale, which characters a LocaleCharacters makes of bytes fed
 * one at a time, each table entry being a test that goes through Read() and its temporary change
 * of the process-wide locale.
 */
#include "textmode/terminal/locale_characters.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace tellora::textmode {
namespace {

// The characters a locale makes of bytes sent one at a time.
std::vector<char32_t> Read(const char* locale, const std::string& bytes) {
  // A copy, since the string setlocale() returns may be overwritten by the next call, and the last
  // call here needs it.
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  EXPECT_NE(std::setlocale(LC_CTYPE, locale), nullptr) << locale;
  LocaleCharacters characters;
  std::vector<char32_t> read;
  for (char byte : bytes) {
    // Where char is signed, the byte C3 would be -61 without the cast instead of 195.
    for (char32_t c : characters.Take(static_cast<unsigned char>(byte))) read.push_back(c);
  }
  std::setlocale(LC_CTYPE, before.c_str());
  return read;
}

struct LocaleCase {
  const char* Name;
  const char* Locale;
  std::string Bytes;
  std::u32string Characters;
};

std::ostream& operator<<(std::ostream& out, const LocaleCase& c) { return out << c.Name; }

class LocaleCharactersTest : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleCharactersTest, ReadsTheCharactersAndDropsEachByteThatIsNone) {
  const std::vector<char32_t> read = Read(GetParam().Locale, GetParam().Bytes);
  EXPECT_EQ(std::u32string(read.begin(), read.end()), GetParam().Characters);
}

// In the third case E9 opens a three-byte sequence that the space cannot continue, and 80
// continues nothing: both go, while the space, b and é stay.
INSTANTIATE_TEST_SUITE_P(
    Locales, LocaleCharactersTest,
    ::testing::Values(LocaleCase{"Utf8", "C.UTF-8", "a\xC3\xA9 \xE2\x82\xAC", U"a\u00E9 \u20AC"},
                      // "aé bcdefgh" pasted under LANG=C: é's two bytes are no character.
                      LocaleCase{"PlainCDropsEachByteAlone", "C", "a\xC3\xA9 bcdefgh",
                                 U"a bcdefgh"},
                      LocaleCase{"Utf8DropsAStrayByteAndKeepsWhatFollows", "C.UTF-8",
                                 "a\xE9 b\x80\xC3\xA9", U"a b\u00E9"},
                      LocaleCase{"Utf8ALeadByteBeforeAnotherCharacter", "C.UTF-8", "\xC3z", U"z"}),
    [](const auto& test) { return std::string(test.param.Name); });

}  // namespace
}  // namespace tellora::textmode
