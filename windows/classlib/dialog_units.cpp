#include "windows/classlib/dialog_units.h"

namespace tellora::classlib {

namespace {

// a * b / c rounded to the nearest whole number, halves away from zero.
int MulDiv(int a, int b, int c) {
  long long product = static_cast<long long>(a) * b;
  long long half = c / 2;
  return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

}  // namespace

BaseUnits BaseUnitsOfFont(int widthOfAlphabet, int fontHeight) {
  return {(widthOfAlphabet / 26 + 1) / 2, fontHeight};
}

PixelRect DialogUnitsToPixels(const DialogUnitRect& rect, BaseUnits base) {
  return {MulDiv(rect.X, base.Width, 4), MulDiv(rect.Y, base.Height, 8),
          MulDiv(rect.Width, base.Width, 4), MulDiv(rect.Height, base.Height, 8)};
}

}  // namespace tellora::classlib
