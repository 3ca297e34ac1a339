#pragma once

#include <optional>
#include <string_view>

// The file keeps one byte a character and no mark of which character set:
// the text program shows its bytes as code page 437, the windowed program
// as Windows-1252, and every character outside the file is Unicode. This
// is how a byte and a character are told one from the other.
namespace tellora {

enum class FileCharset { Cp437, Windows1252 };

// The charset each program reads and writes the file's bytes in unless
// it is told otherwise.
inline constexpr FileCharset TextProgramCharset = FileCharset::Cp437;
inline constexpr FileCharset WindowedProgramCharset = FileCharset::Windows1252;

// CharsetName() is the charset's name on command lines, in
// TELLORA_CHARSET and in messages: "cp437" or "windows-1252".
const char* CharsetName(FileCharset charset);

// CharsetNamed() is the charset of such a name, if it is one.
std::optional<FileCharset> CharsetNamed(std::string_view name);

// TheOtherCharset() is the one of the two that `charset` is not.
FileCharset TheOtherCharset(FileCharset charset);

// CharacterOfFileByte() is the character a byte stands for in the
// charset: the bytes below 128 are ASCII (the controls included);
// nothing for the five values Windows-1252 leaves unused (0x81, 0x8D,
// 0x8F, 0x90, 0x9D).
std::optional<char32_t> CharacterOfFileByte(unsigned char byte, FileCharset charset);

// How a character came to its byte.
enum class ByteMatch {
  Exact,         // the charset has the character itself
  Closest,       // the byte of its closest letter: ř as r, Ł as L, “ as "
  QuestionMark,  // neither: the byte is '?'
};

struct FileByte {
  unsigned char Byte = '?';
  ByteMatch Match = ByteMatch::QuestionMark;
};

// Every character of both charsets lies below this one.
inline constexpr char32_t BeyondFileCharacters = 0x2600;

// ExactFileByte() is the character's own byte in the charset, if it has
// one; never 0.
std::optional<unsigned char> ExactFileByte(char32_t character, FileCharset charset);

// ClosestFileByte() is the byte of the character's closest letter in the
// charset, other than the character itself (é as e, “ as "), if it has
// one there.
std::optional<unsigned char> ClosestFileByte(char32_t character, FileCharset charset);

// FileByteOf() is the byte of a character in the charset, else the byte
// of its closest letter there, else '?', and which of the three it is.
// The result does not depend on the locale.
FileByte FileByteOf(char32_t character, FileCharset charset);

}  // namespace tellora
