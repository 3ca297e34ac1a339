#pragma once

#include <string>
#include <string_view>

#include "textmode/screen/text_screen.h"

namespace tellora::textmode::testing {

// DumpScreen() shows a screen as a person reads it: 25 lines of 80
// characters (code page 437 as UTF-8 glyphs), then 25 lines of attributes,
// two hex digits a cell.
std::string DumpScreen(const ScreenCells& cells);

// ExpectScreenMatchesGolden() compares the screen with golden/<name>.txt
// and reports the rows that differ; UPDATE_GOLDEN=1 rewrites the file.
void ExpectCellsMatchGolden(const ScreenCells& cells, std::string_view name);
inline void ExpectScreenMatchesGolden(const TextScreen& screen, std::string_view name) {
  ExpectCellsMatchGolden(screen.Cells(), name);
}

// ScreenDifferences() lists the differing rows of two dumps, one a line.
std::string ScreenDifferences(const std::string& expected, const std::string& actual);

}  // namespace tellora::textmode::testing
