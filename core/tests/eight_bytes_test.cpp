// Eight bytes in one word, the same on a machine of either byte order.

#include "core/eight_bytes.h"

#include <gtest/gtest.h>

#include <string>

#include "core/utf8.h"

namespace tellora {
namespace {

// The masks and counts rely on the first byte being the lowest: a word
// read in the machine's own order has it highest on a big-endian one.
TEST(EightBytes, HoldTheFirstByteLowest) {
  EXPECT_EQ(EightBytes("\x01\x02\x03\x04\x05\x06\x07\x08"), 0x0807060504030201ull);
  EXPECT_EQ(LeadingUnmarked(EightBytes("all ASCII") & HighBits), 8u);
  for (std::size_t first = 0; first < 8; ++first) {
    std::string bytes = "abcdefgh";
    bytes[first] = '\xE9';
    bytes[7] = '\xE9';
    EXPECT_EQ(LeadingUnmarked(EightBytes(bytes.data()) & HighBits), first);
  }
}

// A byte that is not UTF-8 at each place of a text that the loop reads
// a word at a time, the tail after the last whole word included.
TEST(EightBytes, FindTheFirstByteThatIsNotUtf8WhereverItIs) {
  for (std::size_t length = 1; length <= 20; ++length) {
    for (std::size_t place = 0; place < length; ++place) {
      std::string text(length, 'a');
      text[place] = '\xFF';
      if (place + 1 < length) text[length - 1] = '\xFF';
      EXPECT_EQ(FirstInvalidUtf8(text), place) << "length " << length;
    }
  }
}

}  // namespace
}  // namespace tellora
