/*
 * Describes three dialogs as compile-time data: for each an array of controls, then a template
 * that joins the array to an id, a rectangle, styles, a caption and a font. Rectangles give left,
 * top, width and height. Dialog units follow the size of the dialog's font, so another font
 * rescales the whole layout.
 */
#pragma once

#include "windows/classlib/resource_types.h"
#include "windows/resources/ids.h"

// The dialog templates of TLRGUI, in dialog units, controls in template
// (and Tab) order.
namespace tellora::resources {

using classlib::BS_DEFPUSHBUTTON;
using classlib::BS_GROUPBOX;
using classlib::BS_PUSHBUTTON;
using classlib::ControlKind;
using classlib::ControlTemplate;
using classlib::DialogTemplate;
using classlib::DS_MODALFRAME;
using classlib::DS_SETFONT;
using classlib::ES_AUTOHSCROLL;
using classlib::ES_AUTOVSCROLL;
using classlib::ES_MULTILINE;
using classlib::ES_UPPERCASE;
using classlib::ES_WANTRETURN;
using classlib::HorizontalShade;
using classlib::IDCANCEL;
using classlib::IDOK;
using classlib::LBS_NOTIFY;
using classlib::NoId;
using classlib::SS_CENTER;
using classlib::SS_GRAYFRAME;
using classlib::SS_LEFT;
using classlib::SS_WHITEFRAME;
using classlib::StyleBits;
using classlib::WS_BORDER;
using classlib::WS_CAPTION;
using classlib::WS_CHILD;
using classlib::WS_DISABLED;
using classlib::WS_GROUP;
using classlib::WS_POPUP;
using classlib::WS_TABSTOP;
using classlib::WS_VISIBLE;
using classlib::WS_VSCROLL;

// ES_WANTRETURN makes Enter start a new line in the box instead of pressing the default button.
inline constexpr StyleBits MultiLineBox =
    ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_BORDER | WS_VSCROLL | WS_TABSTOP;

// Each group box comes right before the box it frames and encloses it: the name list runs from 10
// to 100 across, inside a frame from 5 to 105. The access letters N, D, P, E and C must stay
// different from one another, and "&&" shows as a single ampersand.
inline constexpr ControlTemplate MainControls[] = {
    {ControlKind::GroupBox, NoId, "&Name", {5, 5, 100, 150}, BS_GROUPBOX | WS_GROUP},
    {ControlKind::ListBox,
     IDC_NAMELIST,
     "",
     {10, 15, 90, 140},
     LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP},
    {ControlKind::GroupBox, NoId, "A&ddress", {115, 5, 130, 80}, BS_GROUPBOX | WS_GROUP},
    {ControlKind::Edit, IDC_ADDRESS, "", {120, 15, 120, 65}, MultiLineBox},
    {ControlKind::GroupBox, NoId, "&Phone No.", {115, 90, 130, 30}, BS_GROUPBOX | WS_GROUP},
    {ControlKind::Edit, IDC_PHONE, "", {120, 100, 120, 15}, WS_BORDER | WS_TABSTOP},
    {ControlKind::GroupBox, NoId, "&E-Mail Address", {115, 125, 130, 30}, BS_GROUPBOX | WS_GROUP},
    {ControlKind::Edit,
     IDC_EMAIL,
     "",
     {120, 135, 120, 15},
     ES_UPPERCASE | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {ControlKind::GroupBox,
     NoId,
     "Description && &Comments",
     {5, 160, 240, 85},
     BS_GROUPBOX | WS_GROUP},
    {ControlKind::Edit, IDC_COMMENTS, "", {10, 170, 230, 70}, MultiLineBox},
};

// WS_CHILD places this dialog inside another window, while the other two are popups. The group
// boxes end at 245 both ways, which leaves a margin of 5.
inline constexpr DialogTemplate MainDialog = {
    IDD_MAIN,    {6, 19, 250, 250}, WS_CHILD | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME | DS_SETFONT,
    "Tellora",   "MS Sans Serif",   8,
    MainControls};

// Labels are centred on their boxes: one 8 high at 27 and a box 12 high at 25 both have their
// middle at 31. The buttons, 50 wide, stand 10 apart with 12 left at either side of the 194.
inline constexpr ControlTemplate AddNameControls[] = {
    {ControlKind::Static, NoId, "First Name:", {29, 27, 40, 8}, SS_LEFT | WS_GROUP},
    {ControlKind::Edit, IDC_FIRSTNAME, "", {74, 25, 90, 12}, WS_BORDER | WS_TABSTOP},
    {ControlKind::Static, NoId, "Surname:", {29, 52, 40, 8}, SS_LEFT | WS_GROUP},
    {ControlKind::Edit, IDC_SURNAME, "", {74, 50, 90, 12}, WS_BORDER | WS_TABSTOP},
    {ControlKind::Shade, NoId, "", {0, 85, 194, 2}, HorizontalShade},
    {ControlKind::PushButton, IDOK, "OK", {12, 96, 50, 14}, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {ControlKind::PushButton, IDCANCEL, "Cancel", {72, 96, 50, 14}, BS_PUSHBUTTON | WS_TABSTOP},
    {ControlKind::PushButton,
     IDC_HELP,
     "Help",
     {132, 96, 50, 14},
     BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED},
};

inline constexpr DialogTemplate AddNameDialog = {
    IDD_ADDNAME,
    {86, 90, 194, 119},
    WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME | DS_SETFONT,
    "Add Name",
    "MS Sans Serif",
    8,
    AddNameControls};

// The About box test expects exactly two Frame entries, in the order of their widgets, and
// compares the box with golden pictures, so a change here can call for new ones. The button is
// centred: (194 - 50) / 2 = 72.
inline constexpr ControlTemplate AboutControls[] = {
    {ControlKind::Static,
     NoId,
     "Tellora for Windows\nVersion 1.0",
     {29, 16, 135, 17},
     SS_CENTER | WS_GROUP},
    {ControlKind::Static,
     NoId,
     "A telephone and address book of your own",
     {0, 50, 194, 8},
     SS_CENTER | WS_GROUP},
    {ControlKind::PushButton, IDOK, "OK", {72, 85, 50, 14}, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {ControlKind::Frame, NoId, "", {42, 10, 108, 29}, SS_WHITEFRAME},
    {ControlKind::Frame, NoId, "", {22, 44, 150, 32}, SS_GRAYFRAME},
};

// The button ends at 85 + 14 = 99, which leaves 5 units below it.
inline constexpr DialogTemplate AboutDialog = {
    IDD_ABOUT,
    {6, 15, 194, 104},
    WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME | DS_SETFONT,
    "About Tellora",
    "MS Sans Serif",
    8,
    AboutControls};

}  // namespace tellora::resources
