#include "core/charset_setting.h"

#include <cstdlib>

namespace tellora {

namespace {

std::string KnownNames() {
  return std::string("(") + CharsetName(FileCharset::Cp437) + " or " +
         CharsetName(FileCharset::Windows1252) + ")";
}

// What the user gave, for a message: a control byte in it could work on
// the terminal that shows the message.
std::string Shown(std::string_view given) {
  std::string shown(given);
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return shown;
}

}  // namespace

CharsetSetting CharsetOfOption(std::string_view name) {
  if (std::optional<FileCharset> charset = CharsetNamed(name)) return {charset, ""};
  return {std::nullopt, "unknown charset '" + Shown(name) + "' " + KnownNames()};
}

CharsetSetting CharsetOfEnvironment() {
  const char* value = std::getenv(CharsetVariable);
  if (value == nullptr || *value == '\0') return {};
  if (std::optional<FileCharset> charset = CharsetNamed(value)) return {charset, ""};
  return {std::nullopt, std::string(CharsetVariable) + " names an unknown charset '" +
                            Shown(value) + "' " + KnownNames()};
}

}  // namespace tellora
