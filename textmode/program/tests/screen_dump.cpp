/*
 * Turns screen cells into text and holds that text against a golden file. ExpectCellsMatchGolden()
 * dumps the cells, then either writes the dump as the new golden or reads the old one and
 * compares; ScreenDifferences() is called only when the two differ, to word the failure.
 */
#include "textmode/program/tests/screen_dump.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

#include "core/utf8.h"
#include "tests/support/test_files.h"
#include "textmode/screen/code_page_437.h"

namespace tellora::textmode::testing {

namespace {

// A cell's glyph in UTF-8; 255 (the non-breaking blank) as a plain blank,
// so the files stay readable.
std::string Glyph(std::uint8_t c) {
  std::string glyph;
  AppendUtf8(glyph, c == 255 ? U' ' : Cp437Glyph(c));
  return glyph;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // The line break that ends a dump adds no empty line here, so a full dump gives 50 lines.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::filesystem::path GoldenPath(std::string_view name) {
  return std::filesystem::path(TELLORA_GOLDEN_DIR) / (std::string(name) + ".txt");
}

}  // namespace

std::string DumpScreen(const ScreenCells& cells) {
  std::string dump;
  for (int row = 1; row <= ScreenRows; ++row) {
    for (int column = 1; column <= ScreenColumns; ++column)
      dump += Glyph(cells[CellOffset(column, row)]);
    dump += '\n';
  }
  for (int row = 1; row <= ScreenRows; ++row) {
    for (int column = 1; column <= ScreenColumns; ++column) {
      // Two digits and the closing zero: attribute 7 becomes "07", which keeps the columns
      // aligned.
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02X", cells[CellOffset(column, row) + 1]);
      dump += hex;
    }
    dump += '\n';
  }
  return dump;
}

std::string ScreenDifferences(const std::string& expected, const std::string& actual) {
  std::vector<std::string> want = Lines(expected), got = Lines(actual);
  std::ostringstream out;
  for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
    // A line missing from the shorter dump counts as empty, so dumps of unequal length can be
    // compared without reading past the end.
    const std::string& w = i < want.size() ? want[i] : "";
    const std::string& g = i < got.size() ? got[i] : "";
    if (w == g) continue;
    // Index 27 is past the 25 character rows, so it is reported as attributes row 3.
    bool attributes = i >= static_cast<std::size_t>(ScreenRows);
    out << (attributes ? "attributes" : "characters") << " row "
        << (attributes ? i - ScreenRows + 1 : i + 1) << "\n  expected: " << w
        << "\n  actual:   " << g << "\n";
  }
  return out.str();
}

void ExpectCellsMatchGolden(const ScreenCells& cells, std::string_view name) {
  std::string actual = DumpScreen(cells);
  std::filesystem::path path = GoldenPath(name);
  const char* update = std::getenv("UPDATE_GOLDEN");
  if (update != nullptr && std::string_view(update) == "1") {
    tellora::testing::WriteFile(path, actual);
    return;
  }
  // A failed ASSERT leaves only this function; the calling test goes on.
  ASSERT_TRUE(std::filesystem::exists(path))
      << "no golden screen " << path << " (run with UPDATE_GOLDEN=1)";
  std::string expected = tellora::testing::ReadFile(path);
  // Comparing inside EXPECT_TRUE keeps gtest from printing both dumps whole; the message has just
  // the differing rows.
  EXPECT_TRUE(expected == actual) << "screen differs from " << path << ":\n"
                                  << ScreenDifferences(expected, actual);
}

}  // namespace tellora::textmode::testing
