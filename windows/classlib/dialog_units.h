#pragma once

#include "windows/classlib/resource_types.h"

namespace tellora::classlib {

// The dialog base units of a font: the average character width and the
// character height, in pixels.
struct BaseUnits {
  int Width = 0;
  int Height = 0;
};

struct PixelRect {
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
  bool operator==(const PixelRect&) const = default;
};

// BaseUnitsOfFont() gives the base units from the width in pixels of the 52
// letters A to Z and a to z and from the font's height, as the classic
// dialog manager measures them.
BaseUnits BaseUnitsOfFont(int widthOfAlphabet, int fontHeight);

// DialogUnitsToPixels() maps a rectangle in dialog units to pixels: a
// horizontal unit is a quarter of the base width, a vertical unit an eighth
// of the base height, each rounded to the nearest pixel.
PixelRect DialogUnitsToPixels(const DialogUnitRect& rect, BaseUnits base);

}  // namespace tellora::classlib
