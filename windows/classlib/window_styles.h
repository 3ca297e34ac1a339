#pragma once

#include <cstdint>

// Style bits, notification codes, message box flags and answers of the
// classic window system, with their classic values, so that the resource
// tables read like the dialog templates they describe.
namespace tellora::classlib {

using StyleBits = std::uint32_t;

// Window styles.
inline constexpr StyleBits WS_POPUP = 0x80000000;
inline constexpr StyleBits WS_CHILD = 0x40000000;
inline constexpr StyleBits WS_VISIBLE = 0x10000000;
inline constexpr StyleBits WS_DISABLED = 0x08000000;
inline constexpr StyleBits WS_CLIPCHILDREN = 0x02000000;
inline constexpr StyleBits WS_CAPTION = 0x00C00000;
inline constexpr StyleBits WS_BORDER = 0x00800000;
inline constexpr StyleBits WS_VSCROLL = 0x00200000;
inline constexpr StyleBits WS_SYSMENU = 0x00080000;
inline constexpr StyleBits WS_THICKFRAME = 0x00040000;
inline constexpr StyleBits WS_GROUP = 0x00020000;
inline constexpr StyleBits WS_TABSTOP = 0x00010000;
inline constexpr StyleBits WS_MINIMIZEBOX = 0x00020000;
inline constexpr StyleBits WS_MAXIMIZEBOX = 0x00010000;
inline constexpr StyleBits WS_OVERLAPPEDWINDOW =
    WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

// Dialog styles. A dialog's place counts from its owner's client area,
// or with DS_ABSALIGN from the screen's corner.
inline constexpr StyleBits DS_ABSALIGN = 0x0001;
inline constexpr StyleBits DS_MODALFRAME = 0x0080;
inline constexpr StyleBits DS_SETFONT = 0x0040;

// Edit box styles.
inline constexpr StyleBits ES_MULTILINE = 0x0004;
inline constexpr StyleBits ES_UPPERCASE = 0x0008;
inline constexpr StyleBits ES_AUTOVSCROLL = 0x0040;
inline constexpr StyleBits ES_AUTOHSCROLL = 0x0080;
inline constexpr StyleBits ES_WANTRETURN = 0x1000;

// List box styles.
inline constexpr StyleBits LBS_NOTIFY = 0x0001;

// Button styles; the kind of button is in BS_TYPEMASK.
inline constexpr StyleBits BS_TYPEMASK = 0x000F;
inline constexpr StyleBits BS_PUSHBUTTON = 0x0000;
inline constexpr StyleBits BS_DEFPUSHBUTTON = 0x0001;
inline constexpr StyleBits BS_GROUPBOX = 0x0007;

// Static control styles; the kind of control is in SS_TYPEMASK.
inline constexpr StyleBits SS_TYPEMASK = 0x001F;
inline constexpr StyleBits SS_LEFT = 0x0000;
inline constexpr StyleBits SS_CENTER = 0x0001;
inline constexpr StyleBits SS_GRAYFRAME = 0x0008;
inline constexpr StyleBits SS_WHITEFRAME = 0x0009;

// Message box flags: the buttons in the low four bits, the icon above.
inline constexpr unsigned MB_OK = 0x0000;
inline constexpr unsigned MB_OKCANCEL = 0x0001;
inline constexpr unsigned MB_YESNOCANCEL = 0x0003;
inline constexpr unsigned MB_YESNO = 0x0004;
inline constexpr unsigned MB_RETRYCANCEL = 0x0005;
// The program's own: keep both files, or replace the other one.
inline constexpr unsigned MB_KEEPBOTHREPLACE = 0x0007;
inline constexpr unsigned MB_ICONHAND = 0x0010;
inline constexpr unsigned MB_ICONQUESTION = 0x0020;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x0030;
inline constexpr unsigned MB_ICONASTERISK = 0x0040;

// Command ids of the standard buttons, which are also the answers of a
// message box and the results of a modal dialog.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDRETRY = 4;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
// The answers of MB_KEEPBOTHREPLACE.
inline constexpr int IDKEEPBOTH = 12;
inline constexpr int IDREPLACE = 13;

}  // namespace tellora::classlib
