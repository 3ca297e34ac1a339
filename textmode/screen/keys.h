#pragma once

#include <cstdint>

namespace tellora::textmode {

// Character codes of the keys that have one.
inline constexpr int KeyBackspace = 8;
inline constexpr int KeyTab = 9;
inline constexpr int KeyEnter = 13;
inline constexpr int KeyEsc = 27;
inline constexpr int KeyCtrlC = 3;

// Scan codes of the keys without a character: read key gives 0, then these.
enum ScanCode : std::uint8_t {
  ScanAltX = 45,
  ScanF1 = 59,
  ScanF10 = 68,
  ScanHome = 71,
  ScanUp = 72,
  ScanPgUp = 73,
  ScanEnd = 79,
  ScanDown = 80,
  ScanPgDn = 81,
  ScanIns = 82,
  ScanDel = 83,
};

// One key as the keyboard gives it: a character 1 to 255, or character 0
// with the scan code of an extended key.
struct KeyPress {
  std::uint8_t Character = 0;
  std::uint8_t ScanCode = 0;

  static constexpr KeyPress Char(std::uint8_t c) { return {c, 0}; }
  static constexpr KeyPress Extended(std::uint8_t scan) { return {0, scan}; }
  bool operator==(const KeyPress&) const = default;
};

}  // namespace tellora::textmode
