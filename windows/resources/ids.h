/*
 * Gives the templates and the code that handles them one set of numbers to share. Commands and
 * controls draw on the same run from 201 to 214 without a repeat, so an id in it names one thing
 * only.
 */
#pragma once

// The resource, control and command ids of TLRGUI.
namespace tellora::resources {

// Resources.
inline constexpr int IDD_MAIN = 101;
inline constexpr int IDI_TELLORA = 102;
inline constexpr int IDM_MAIN = 103;
inline constexpr int IDD_ADDNAME = 104;
inline constexpr int IDD_ABOUT = 105;

// Menu commands.
inline constexpr int CM_ABOUT = 201;
inline constexpr int CM_ADDNAME = 202;
inline constexpr int CM_FILEEXIT = 206;
inline constexpr int CM_HELPCONTENTS = 208;
inline constexpr int CM_REMOVENAME = 211;
inline constexpr int CM_SORTORDER = 212;

// Controls.
inline constexpr int IDC_ADDRESS = 203;
inline constexpr int IDC_COMMENTS = 204;
inline constexpr int IDC_EMAIL = 205;
inline constexpr int IDC_NAMELIST = 209;
inline constexpr int IDC_PHONE = 210;
inline constexpr int IDC_SURNAME = 213;
inline constexpr int IDC_FIRSTNAME = 214;
// Lies outside that run; the disabled Help button of the Add Name dialog uses it.
inline constexpr int IDC_HELP = 998;

}  // namespace tellora::resources
