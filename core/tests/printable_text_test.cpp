/*
 * Checks, on a table of texts, that Printable puts question marks in place of control characters
 * and leaves the other bytes as they are.
 */
#include "core/printable_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tellora {
namespace {

struct PrintableCase {
  const char* name;
  std::string text;
  std::string printable;
};

class PrintableText : public ::testing::TestWithParam<PrintableCase> {};

TEST_P(PrintableText, WritesEveryControlCharacterAsAQuestionMark) {
  EXPECT_EQ(Printable(GetParam().text), GetParam().printable);
}

// A C1 control takes two bytes in UTF-8 but gives one question mark. That literal is split because
// a hex escape takes in every hex digit after it, so \x9b and 31 would run together.
INSTANTIATE_TEST_SUITE_P(
    Texts, PrintableText,
    ::testing::Values(PrintableCase{"Plain", "/home/ada/TLRCARD.DAT", "/home/ada/TLRCARD.DAT"},
                      PrintableCase{"LettersOutsideAscii", "Müller € Łódź", "Müller € Łódź"},
                      PrintableCase{"EscapeSequences", "\x1b[2J\x1b]0;title\a", "?[2J?]0;title?"},
                      PrintableCase{"LineBreaksTabsAndDelete", "a\r\nb\tc\x7f", "a??b?c?"},
                      PrintableCase{"C1ControlsInUtf8",
                                    "\xc2\x9b"
                                    "31m\xc2\x85",
                                    "?31m?"},
                      PrintableCase{"ALeadByteThatStartsNoControl", "\xc2\xa0\xc2",
                                    "\xc2\xa0\xc2"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace tellora
