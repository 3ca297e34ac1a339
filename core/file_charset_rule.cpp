#include "core/file_charset_rule.h"

#include <array>

namespace tellora {

namespace {

// The multiplication and division signs sit among the Latin-1 letters
// but are none.
bool IsLatinLetter(char32_t c) { return c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7; }

bool ReadsAsLetter(unsigned char byte, FileCharset charset) {
  const std::optional<char32_t> character = CharacterOfFileByte(byte, charset);
  return character && IsLatinLetter(*character);
}

// How many bytes read as letters in code page 437, less those that read
// as letters in Windows-1252.
int LettersAhead(const Directory& directory) {
  std::array<int, 256> weight{};
  for (int byte = 0x80; byte < 0x100; ++byte)
    weight[byte] = ReadsAsLetter(static_cast<unsigned char>(byte), FileCharset::Cp437) -
                   ReadsAsLetter(static_cast<unsigned char>(byte), FileCharset::Windows1252);
  int ahead = 0;
  for (const Person& person : directory.Persons())
    for (Field field : FileOrder)
      for (char byte : person.FieldText(field)) ahead += weight[static_cast<unsigned char>(byte)];
  return ahead;
}

}  // namespace

std::optional<FileCharset> CharsetOfBytes(const Directory& directory) {
  const int ahead = LettersAhead(directory);
  if (ahead == 0) return std::nullopt;
  return ahead > 0 ? FileCharset::Cp437 : FileCharset::Windows1252;
}

FileCharset CharsetToRead(const Directory& directory, std::optional<FileCharset> setting) {
  if (setting) return *setting;
  return CharsetOfBytes(directory).value_or(FileCharset::Cp437);
}

bool SpeaksForTheOther(unsigned char byte, FileCharset charset) {
  return !ReadsAsLetter(byte, charset) && ReadsAsLetter(byte, TheOtherCharset(charset));
}

}  // namespace tellora
