// UTF-8 in and out: each length, and the byte sequences that are not UTF-8.

#include "core/utf8.h"

#include <gtest/gtest.h>

#include "tests/support/test_files.h"

namespace tellora {
namespace {

using testing::Quoted;

TEST(Utf8, EncodesAndDecodesEachLength) {
  const std::u32string characters = {U'A', U'\u00E9', U'\u2554', U'\U0001F600'};
  std::string text;
  for (char32_t c : characters) AppendUtf8(text, c);
  EXPECT_EQ(text, "A\xC3\xA9\xE2\x95\x94\xF0\x9F\x98\x80");
  std::u32string decoded;
  for (std::size_t at = 0; at < text.size();) decoded.push_back(NextCharacter(text, at).value());
  EXPECT_EQ(decoded, characters);
  EXPECT_EQ(FirstInvalidUtf8(text), std::string_view::npos);
}

struct NotUtf8 {
  std::string Text;
  std::size_t Offset;
};

class NotUtf8Text : public ::testing::TestWithParam<NotUtf8> {};

TEST_P(NotUtf8Text, IsFoundWhereItStarts) {
  EXPECT_EQ(FirstInvalidUtf8(GetParam().Text), GetParam().Offset) << Quoted(GetParam().Text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NotUtf8Text,
    ::testing::Values(NotUtf8{"M\xFCller", 1},              // Latin-1
                      NotUtf8{"abcdefghijklmnop\x80", 16},  // a lone continuation byte
                      NotUtf8{"\xC0\xAF", 0},               // an overlong slash
                      NotUtf8{"ok \xE0\x80\xAF", 3},        // overlong in three bytes
                      NotUtf8{"\xED\xA0\x80", 0},           // a surrogate
                      NotUtf8{"\xF4\x90\x80\x80", 0},       // past U+10FFFF
                      NotUtf8{"\xC3\xA9\xE2\x82", 2},       // cut short at the end
                      NotUtf8{"\xC3\xA9\xC3(", 2}),         // a continuation missing
    [](const auto& test) { return "case" + std::to_string(test.index); });

}  // namespace
}  // namespace tellora
