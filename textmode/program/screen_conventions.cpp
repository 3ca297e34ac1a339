#include "textmode/program/screen_conventions.h"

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

int ReadCharacterKey(TextScreen& screen) {
  for (;;) {
    int ch = screen.ReadKey();
    if (ch != 0) return ch;
    screen.ReadKey();
  }
}

}  // namespace tellora::textmode
