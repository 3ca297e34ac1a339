#pragma once

#include "windows/classlib/resource_types.h"
#include "windows/resources/ids.h"

// Menu 103, the main window's menu bar.
namespace tellora::resources {

using classlib::MenuItemTemplate;
using classlib::MenuSeparator;
using classlib::MenuTemplate;
using classlib::PopupTemplate;

inline constexpr MenuItemTemplate FileItems[] = {
    {"E&xit", CM_FILEEXIT},
};

// The sort item's text is set each time the Book menu opens.
inline constexpr MenuItemTemplate BookItems[] = {
    {"&Add name...", CM_ADDNAME},
    {"&Remove Name...", CM_REMOVENAME},
    MenuSeparator,
    {"---Sort---", CM_SORTORDER},
};

inline constexpr MenuItemTemplate HelpItems[] = {
    {"&Contents", CM_HELPCONTENTS},
    MenuSeparator,
    {"&About...", CM_ABOUT},
};

inline constexpr PopupTemplate MainPopups[] = {
    {"&File", FileItems},
    {"&Book", BookItems},
    {"&Help", HelpItems},
};

inline constexpr MenuTemplate MainMenu = {IDM_MAIN, MainPopups};

}  // namespace tellora::resources
