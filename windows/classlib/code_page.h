#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/file_charset.h"

// The code page the boxes and lists show field bytes in, and turn typed
// text back into: Windows-1252 unless the program sets the other charset
// of the file. A byte that has no character in the code page (Windows-1252
// leaves 0x81, 0x8D, 0x8F, 0x90 and 0x9D unused) stands for the control
// character of the same number, so every byte survives a round trip.
namespace tellora::classlib {

// How line breaks are shown. In a multi-line box the bytes 13, 10 are a
// line break; a lone 13 or 10, and both bytes in a single-line box, are
// shown as the control pictures U+240D and U+240A so they come back as
// they were.
enum class Lines { Single, Multi };

// SetCodePage() makes every box and list show bytes in this charset from
// now on.
void SetCodePage(FileCharset charset);

// CharacterOfByte() is the character a byte shows as.
char16_t CharacterOfByte(unsigned char byte);

// ByteOfCharacter() is the byte a character shows, or nothing when the
// code page has no byte for it (the byte 0 included).
std::optional<unsigned char> ByteOfCharacter(char16_t character);

// TypedByteOf() is the byte a character typed or pasted into a box is
// taken as: its own, else its closest letter's, else '?'; and which.
FileByte TypedByteOf(char32_t character);

// CapitalOf() is the capital of a letter of the code page, as a byte;
// every other byte, and a letter whose capital the code page lacks,
// stays as it is.
unsigned char CapitalOf(unsigned char byte);

// IsTakeable() tells whether a box of these lines takes a character as it
// comes.
bool IsTakeable(char16_t character, Lines lines);

// IsPastedBlank() tells whether a character pasted into a single-line box
// is taken as a blank: a line break (a CR or an LF alone included) or a tab.
bool IsPastedBlank(char16_t character);

// FieldBytesOf() is how many field bytes a character of a box's text
// stands for: two for a line break of a multi-line box, else one.
std::size_t FieldBytesOf(char16_t character, Lines lines);

// BytesToText() is the text a box shows for field bytes.
std::u16string BytesToText(std::string_view bytes, Lines lines);

// TextToBytes() is the field bytes of a box's text; characters that have
// no byte are left out.
std::string TextToBytes(std::u16string_view text, Lines lines);

}  // namespace tellora::classlib
