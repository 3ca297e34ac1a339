#include "textmode/program/popup_box.h"

namespace tellora::textmode {

namespace {

void DrawEdge(TextScreen& screen, const BoxShape& box, int row, const EdgeCharacters& edge) {
  screen.GoTo(box.Left, row);
  screen.WriteChar(edge.Left);
  WriteRepeated(screen, edge.Middle, box.Right - box.Left - 1);
  screen.WriteChar(edge.Right);
}

}  // namespace

void DrawBox(TextScreen& screen, const BoxShape& box) {
  SetColours(screen, box.Foreground, box.Background);
  DrawEdge(screen, box, box.Top, box.Lines.Top);
  for (int row = box.Top + 1; row < box.Bottom; ++row) DrawEdge(screen, box, row, box.Lines.Side);
  DrawEdge(screen, box, box.Bottom, box.Lines.Bottom);
  WriteAt(screen, box.Title);
  DrawEdge(screen, box, box.DividerRow, box.Lines.Divider);
}

}  // namespace tellora::textmode
