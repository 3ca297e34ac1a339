// Writes tlrgui's icon as the PNG picture that the desktop's menus show.
#include <cstdio>

#include "windows/classlib/icon_image.h"
#include "windows/resources/icon.h"

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fputs("usage: write_icon_png FILE.png\n", stderr);
    return 2;
  }
  if (tellora::classlib::WriteIconPng(tellora::resources::TelloraIcon, argv[1])) return 0;
  std::fprintf(stderr, "write_icon_png: could not write %s\n", argv[1]);
  return 1;
}
