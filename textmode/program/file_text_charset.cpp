/*
 * Builds the tables for bytes 128 to 255 of a file's character set, and the function that turns
 * typed characters back into bytes.
 */
#include "textmode/program/file_text_charset.h"

namespace tellora::textmode {

TextCharset FileTextCharset(FileCharset charset) {
  TextCharset text;
  for (int i = 0; i < 128; ++i) {
    const auto byte = static_cast<unsigned char>(0x80 + i);
    const std::optional<char32_t> character = CharacterOfFileByte(byte, charset);
    // A byte without a character gets 0 here and '?' as its look-alike.
    text.Characters[static_cast<std::size_t>(i)] = character.value_or(0);
    text.LookAlikes[static_cast<std::size_t>(i)] =
        character ? FileByteOf(*character, FileCharset::Cp437).Byte : '?';
  }
  text.ByteOf = [charset](char32_t character) {
    const FileByte byte = FileByteOf(character, charset);
    return TypedByte{byte.Byte, byte.Match != ByteMatch::Exact};
  };
  return text;
}

}  // namespace tellora::textmode
