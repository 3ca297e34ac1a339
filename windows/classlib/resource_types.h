#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "windows/classlib/window_styles.h"

// The shapes of the resources a program describes as data: dialog
// templates, menus and icons.
namespace tellora::classlib {

// A rectangle in dialog units: position of the top left corner and size.
struct DialogUnitRect {
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
};

enum class ControlKind {
  GroupBox,    // a frame with a caption; its mnemonic moves to the next control
  ListBox,     // one selection, entries in the order they are added
  Edit,        // a single-line or (ES_MULTILINE) multi-line edit box
  Static,      // text, SS_LEFT or SS_CENTER
  Frame,       // a rectangle outline, SS_WHITEFRAME or SS_GRAYFRAME
  PushButton,  // BS_PUSHBUTTON or BS_DEFPUSHBUTTON
  Shade,       // a separator line, HorizontalShade or else vertical
};

// The style of a horizontal separator line.
inline constexpr StyleBits HorizontalShade = 2;

// No id: the control sends nothing and is never looked up.
inline constexpr int NoId = -1;

// One control of a dialog template. The style holds the bits besides
// WS_CHILD and WS_VISIBLE, which every control has.
struct ControlTemplate {
  ControlKind Kind;
  int Id;
  const char* Text;
  DialogUnitRect Rect;
  StyleBits Style;
};

// A dialog template: the dialog's frame and its controls in template order,
// which is also the Tab order.
struct DialogTemplate {
  int ResourceId;
  DialogUnitRect Rect;
  StyleBits Style;
  const char* Caption;
  // The font as the template names it. Dialogs are drawn in the desktop's
  // font, whose base units the dialog units follow.
  const char* FontName;
  int FontPoints;
  std::span<const ControlTemplate> Controls;
};

// One entry of a drop-down menu: a command, or a separator (Id 0, no text).
struct MenuItemTemplate {
  const char* Text;
  int Id;
};

inline constexpr MenuItemTemplate MenuSeparator{nullptr, 0};

// One drop-down menu of a menu bar.
struct PopupTemplate {
  const char* Text;
  std::span<const MenuItemTemplate> Items;
};

struct MenuTemplate {
  int ResourceId;
  std::span<const PopupTemplate> Popups;
};

// A 32 x 32 icon of 16 colours: one row of 32 hexadecimal digits per pixel
// row, each digit an index into the standard 16-colour palette; '.' is
// transparent.
struct IconResource {
  int ResourceId;
  std::array<const char*, 32> Rows;
};

}  // namespace tellora::classlib
