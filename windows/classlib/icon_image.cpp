#include "windows/classlib/icon_image.h"

#include <QImage>
#include <QString>

#include "windows/classlib/qt_widgets.h"

namespace tellora::classlib {

namespace {

// The standard 16 colours, in the order of their indices.
constexpr QRgb StandardColours[16] = {
    0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080, 0xFF008080, 0xFFC0C0C0,
    0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00, 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};

// The colour index a hexadecimal digit of an icon row stands for; -1 for
// a transparent pixel.
int ColourIndex(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  return -1;
}

}  // namespace

QImage IconImage(const IconResource& icon) {
  QImage image(32, 32, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  for (int y = 0; y < 32; ++y) {
    const char* row = icon.Rows[y];
    for (int x = 0; x < 32 && row[x] != '\0'; ++x) {
      const int index = ColourIndex(row[x]);
      if (index >= 0) image.setPixel(x, y, StandardColours[index]);
    }
  }
  return image;
}

bool WriteIconPng(const IconResource& icon, const std::string& path) {
  return IconImage(icon).save(QString::fromStdString(path), "PNG");
}

}  // namespace tellora::classlib
