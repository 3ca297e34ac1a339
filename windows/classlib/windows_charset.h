#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Field bytes are shown in the Windows character set (code page 1252) and
// typed text is turned back into those bytes. The five values that code
// page leaves unused (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the control
// characters of the same number, so every byte survives a round trip.
namespace tellora::classlib {

// How line breaks are shown. In a multi-line box the bytes 13, 10 are a
// line break; a lone 13 or 10, and both bytes in a single-line box, are
// shown as the control pictures U+240D and U+240A so they come back as
// they were.
enum class Lines { Single, Multi };

// CharacterOfByte() is the character a byte shows as.
char16_t CharacterOfByte(unsigned char byte);

// ByteOfCharacter() is the byte of a character, or nothing when the
// character set has no byte for it (the byte 0 included).
std::optional<unsigned char> ByteOfCharacter(char16_t character);

// CapitalOf() is the capital of a letter of the character set, as a byte;
// every other byte stays as it is.
unsigned char CapitalOf(unsigned char byte);

// IsTakeable() tells whether a box of these lines can take a character.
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
