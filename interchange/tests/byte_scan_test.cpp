// Text rewritten through the eight-byte loop: the same as a byte at a
// time, for every length and every place of the bytes rewritten, and
// never past the end of what it writes into (the sanitizer build checks).

#include "interchange/byte_scan.h"

#include <gtest/gtest.h>

#include <string>

namespace tellora::interchange {
namespace {

// A byte at a time: each '#' doubled, each '!' dropped with the byte
// after it.
std::string Expected(const std::string& text) {
  std::string rewritten;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '#')
      rewritten += "##";
    else if (text[at] == '!')
      ++at;
    else
      rewritten.push_back(text[at]);
  }
  return rewritten;
}

std::string Rewritten(const std::string& text) {
  auto marks = [](std::uint64_t word) { return BytesEqual(word, '#') | BytesEqual(word, '!'); };
  return RewrittenBytes<2>(text, marks, [&](std::size_t& at, std::size_t, Slot<2>& slot) {
    const char c = text[at++];
    if (c == '#') slot.Put('#');
    if (c != '!') return slot.Put(c);
    if (at < text.size()) ++at;
  });
}

TEST(RewrittenBytes, AreTheSameAsAByteAtATime) {
  for (std::size_t length = 0; length <= 40; ++length) {
    const std::string plain(length, 'a');
    EXPECT_EQ(Rewritten(plain), plain);
    for (std::size_t place = 0; place < length; ++place) {
      for (char special : {'#', '!'}) {
        std::string text = plain;
        text[place] = special;
        EXPECT_EQ(Rewritten(text), Expected(text)) << text;
      }
    }
  }
}

// Every byte written as the most a piece holds fills the room to its end.
TEST(RewrittenBytes, FillTheirRoomWhenEveryByteGrowsToTheMost) {
  for (std::size_t length = 0; length <= 40; ++length) {
    const std::string text(length, '#');
    EXPECT_EQ(Rewritten(text), std::string(2 * length, '#'));
  }
}

// Every choice of the eight bytes that are line breaks, among bytes that
// are one bit away from it, is counted whole.
TEST(MarkCount, CountsEveryByteEqual) {
  for (unsigned chosen = 0; chosen < 256; ++chosen) {
    std::string bytes(8, '\n' ^ 1);
    for (std::size_t place = 0; place < 8; ++place)
      if (chosen & (1u << place)) bytes[place] = '\n';
    EXPECT_EQ(MarkCount(EveryByteEqual(EightBytes(bytes.data()), '\n')),
              static_cast<std::size_t>(__builtin_popcount(chosen)))
        << chosen;
  }
}

// A rewrite that puts more than its slot holds stops the sanitizer build
// at once, and writes no further in any build.
TEST(Slot, TakesNoMoreThanItHolds) {
  char bytes[3] = {'.', '.', '.'};
  auto overfill = [&bytes] {
    Slot<2> slot(bytes);
    for (char c : {'a', 'b', 'c'}) slot.Put(c);
    return slot.Size();
  };
#ifdef NDEBUG
  EXPECT_EQ(overfill(), 2u);
  EXPECT_EQ(std::string(bytes, 3), "ab.");
#else
  EXPECT_DEATH(overfill(), "used_ < Most");
#endif
}

}  // namespace
}  // namespace tellora::interchange
