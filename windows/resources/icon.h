/*
 * Holds the program's icon as a picture made of text, one character for each pixel, so that it can
 * be read and edited in place under the id IDI_TELLORA.
 */
#pragma once

#include "windows/classlib/resource_types.h"
#include "windows/resources/ids.h"

// Icon 102 (icon 1 of its group): an address book with a telephone
// handset, 32 x 32 in the 16 standard colours.
namespace tellora::resources {

// Rows run from top to bottom, two to a source line, and each must stay 32 characters long. The
// comma between two rows matters: without it the compiler joins both strings into one and every
// later row moves up. The drawing leaves two rows empty at the top and at the bottom.
inline constexpr classlib::IconResource TelloraIcon = {
    IDI_TELLORA,
    {
        "................................", "................................",
        "....000000000000000000000000....", "....0CCCCCCCCCCCCCCCCCCCCCC0....",
        "....0CCCCCCCCCCCCCCCCCCCCCC0....", "....0CCC000000000000000000C0....",
        "...7777C0FFFFFFFFFFFFFFFF0C0....", "...7777C0FFFFFFFFFFFFFFFF0C0....",
        "....0CCC0FF99999999999FFF0C0....", "....0CCC0FF888888888888FF0C0....",
        "...7777C0FFFFFFFFFFFFFFFF0C0....", "...7777C0FFFFFFFFFFFFFFFF0C0....",
        "....0CCC0FF888888888888FF0C0....", "....0CCC0FFFFFFFFFFFFFFFF0C0....",
        "...7777C0F9999999999999FF0C0....", "...7777C0999988888889999F0C0....",
        "....0CCC99999FFFFFFF999990C0....", "....0CCC99999FFFFFFF999990C0....",
        "...7777C0999888888888999F0C0....", "...7777C0FFFFFFFFFFFFFFFF0C0....",
        "....0CCC0FFFFFFFFFFFFFFFF0C0....", "....0CCC0FF888888888888FF0C0....",
        "...7777C0FFFFFFFFFFFFFFFF0C0....", "...7777C0FFFFFFFFFFFFFFFF0C0....",
        "....0CCC0FFFFFFFFFFFFFFFF0C0....", "....0CCC0FFFFFFFFFFFFFFFF0C0....",
        "....0CCC000000000000000000C0....", "....0CCCCCCCCCCCCCCCCCCCCCC0....",
        "....0CCCCCCCCCCCCCCCCCCCCCC0....", "....000000000000000000000000....",
        "................................", "................................",
    }};

}  // namespace tellora::resources
