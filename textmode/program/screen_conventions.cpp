/*
 * Helpers through which the screens write placed text, turn system text into screen bytes and read
 * keys. A message goes through ScreenTextOf() first and RowsOf() after, so that widths count
 * screen bytes and not UTF-8 bytes. The rows are views into the caller's line, which must outlive
 * them.
 */
#include "textmode/program/screen_conventions.h"

#include "core/file_charset.h"
#include "core/utf8.h"

namespace tellora::textmode {

void SetColours(TextScreen& screen, int foreground, int background) {
  screen.SetForeground(foreground);
  screen.SetBackground(background);
}

void WriteRepeated(TextScreen& screen, std::uint8_t c, int times) {
  for (int i = 0; i < times; ++i) screen.WriteChar(c);
}

void WriteAt(TextScreen& screen, const PlacedText& text) {
  screen.GoTo(text.Column, text.Row);
  screen.WriteText(text.Text);
}

void WriteAll(TextScreen& screen, std::span<const PlacedText> texts) {
  for (const PlacedText& text : texts) WriteAt(screen, text);
}

std::string ScreenTextOf(std::string_view utf8) {
  std::string text;
  for (std::size_t at = 0; at < utf8.size();) {
    // Has to move `at` on even when it gives no character, as the loop has no other step.
    const std::optional<char32_t> character = NextCharacter(utf8, at);
    if (!character || *character < 0x20 || *character == 0x7F) {
      text += '?';
    } else {
      text += static_cast<char>(FileByteOf(*character, FileCharset::Cp437).Byte);
    }
  }
  return text;
}

std::vector<std::string_view> RowsOf(std::string_view line, std::size_t width) {
  std::vector<std::string_view> rows;
  while (line.size() > width) {
    // Looks no further than width - 1, so that the blank itself still fits: at width 5, "ab cdef"
    // becomes "ab " and "cdef".
    std::size_t blank = line.rfind(' ', width - 1);
    std::size_t end = blank == std::string_view::npos || blank == 0 ? width : blank + 1;
    rows.push_back(line.substr(0, end));
    line.remove_prefix(end);
  }
  rows.push_back(line);
  return rows;
}

int ReadCharacterKey(TextScreen& screen) {
  for (;;) {
    int ch = screen.ReadKey();
    if (ch != 0) return ch;
    // Takes the scan code that follows the 0, or the next turn would give it out as a character.
    screen.ReadKey();
  }
}

}  // namespace tellora::textmode
