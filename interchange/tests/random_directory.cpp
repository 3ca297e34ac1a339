/*
 * Builds repeatable test directories: it first finds which bytes the charset turns into text
 * without loss, then fills the fields from those bytes and a set of delimiters, as a seeded
 * generator picks them.
 */
#include "interchange/tests/random_directory.h"

#include <random>
#include <string>
#include <vector>

namespace tellora::interchange::testing {

namespace {

std::vector<char> PrintableBytes(Charset charset) {
  std::vector<char> bytes;
  for (int b = 32; b < 256; ++b) {
    std::vector<std::string> lost;
    TextOfBytes(std::string(1, static_cast<char>(b)), charset, lost);
    if (lost.empty()) bytes.push_back(static_cast<char>(b));
  }
  return bytes;
}

}  // namespace

Directory RandomDirectory(int count, Charset charset, std::uint32_t seed) {
  const std::vector<char> printable = PrintableBytes(charset);
  const std::string special = "\"\",,;;\\\\^:= ";
  std::mt19937 random(seed);
  auto below = [&](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  };
  Directory directory;
  for (int i = 0; i < count; ++i) {
    Person person;
    for (Field field : FileOrder) {
      const bool lines = field == Field::Address || field == Field::Comments;
      // One field in four gets the full length, and the others any length from 0 to the maximum,
      // so empty fields come up too.
      const std::size_t length = below(4) == 0 ? MaxFieldBytes : below(MaxFieldBytes + 1);
      std::string& text = person.FieldText(field);
      while (text.size() < length) {
        const std::size_t kind = below(10);
        // A line break takes two bytes. Where one is left, kind 0 falls to the delimiters, so the
        // text ends at exactly `length`.
        if (lines && kind == 0 && text.size() + 2 <= length)
          text += "\r\n";
        else if (kind < 3)
          text.push_back(special[below(special.size())]);
        else
          text.push_back(printable[below(printable.size())]);
      }
    }
    directory.Append(std::move(person));
  }
  return directory;
}

}  // namespace tellora::interchange::testing
