#include "textmode/program/popup_box.h"

namespace tellora::textmode {

namespace {

void DrawEdge(TextScreen& screen, const BoxShape& box, int row, std::uint8_t left,
              std::uint8_t line, std::uint8_t right) {
  screen.GoTo(box.Left, row);
  screen.WriteChar(left);
  WriteRepeated(screen, line, box.Right - box.Left - 1);
  screen.WriteChar(right);
}

}  // namespace

void DrawBox(TextScreen& screen, const BoxShape& box) {
  const BoxLines& lines = box.Lines;
  SetColours(screen, box.Foreground, box.Background);
  DrawEdge(screen, box, box.Top, lines.TopLeft, lines.Horizontal, lines.TopRight);
  for (int row = box.Top + 1; row < box.Bottom; ++row)
    DrawEdge(screen, box, row, lines.Vertical, ' ', lines.Vertical);
  DrawEdge(screen, box, box.Bottom, lines.BottomLeft, lines.Horizontal, lines.BottomRight);
  WriteAt(screen, box.Title);
  DrawEdge(screen, box, box.DividerRow, lines.DividerLeft, lines.DividerLine, lines.DividerRight);
}

}  // namespace tellora::textmode
