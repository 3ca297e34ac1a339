#include "interchange/charset_choice.h"

namespace tellora::interchange {

namespace {

int LostUnder(const std::vector<Contact>& contacts, Charset charset) {
  std::vector<std::string> lost;
  for (const Contact& contact : contacts)
    for (Field field : FileOrder) BytesOfText(contact.Text.FieldText(field), charset, lost);
  return static_cast<int>(lost.size());
}

}  // namespace

CharsetChoice ReadingCharset(const Directory& directory, std::optional<Charset> setting) {
  if (setting) return {*setting, ""};
  if (std::optional<Charset> chosen = CharsetOfDirectory(directory))
    return {*chosen, "auto: the file's bytes 128 to 255 read as letters there"};
  return {Charset::Cp437, "auto: nothing tells the two apart, so the text program's"};
}

CharsetChoice ImportCharset(const Directory& directory, const std::vector<Contact>& contacts,
                            std::optional<Charset> setting) {
  if (setting || CharsetOfDirectory(directory)) return ReadingCharset(directory, setting);
  const int lostUnderCp437 = LostUnder(contacts, Charset::Cp437);
  const int lostUnderWindows1252 = LostUnder(contacts, Charset::Windows1252);
  if (lostUnderCp437 == lostUnderWindows1252) return ReadingCharset(directory, setting);
  return {lostUnderWindows1252 < lostUnderCp437 ? Charset::Windows1252 : Charset::Cp437,
          "auto: it holds more of the new contacts' characters"};
}

}  // namespace tellora::interchange
