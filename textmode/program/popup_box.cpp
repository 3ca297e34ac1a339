/*
 * Draws popup frames row by row out of EdgeCharacters, in colours that DrawBox() sets first
 * because DrawFrame() and the title use whatever is current.
 */
#include "textmode/program/popup_box.h"

namespace tellora::textmode {

namespace {

void DrawEdge(TextScreen& screen, int left, int right, int row, const EdgeCharacters& edge) {
  screen.GoTo(left, row);
  screen.WriteChar(edge.Left);
  // Both ends belong to the box: columns 20 to 61 take 40 middle characters between the two outer
  // ones.
  WriteRepeated(screen, edge.Middle, right - left - 1);
  screen.WriteChar(edge.Right);
}

}  // namespace

void DrawFrame(TextScreen& screen, int left, int top, int right, int bottom,
               const BoxLines& lines) {
  DrawEdge(screen, left, right, top, lines.Top);
  for (int row = top + 1; row < bottom; ++row) DrawEdge(screen, left, right, row, lines.Side);
  DrawEdge(screen, left, right, bottom, lines.Bottom);
}

void DrawBox(TextScreen& screen, const BoxShape& box) {
  SetColours(screen, box.Foreground, box.Background);
  DrawFrame(screen, box.Left, box.Top, box.Right, box.Bottom, box.Lines);
  WriteAt(screen, box.Title);
  // Comes after the frame, as it overwrites one of the side rows.
  DrawEdge(screen, box.Left, box.Right, box.DividerRow, box.Lines.Divider);
}

}  // namespace tellora::textmode
