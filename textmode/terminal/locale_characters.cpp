#include "textmode/terminal/locale_characters.h"

#include <cwchar>

namespace tellora::textmode {

std::vector<char32_t> LocaleCharacters::Take(unsigned char byte) {
  pending_.push_back(static_cast<char>(byte));
  std::vector<char32_t> characters;
  while (!pending_.empty()) {
    std::mbstate_t state{};
    wchar_t character = 0;
    const std::size_t used = std::mbrtowc(&character, pending_.data(), pending_.size(), &state);
    if (used == static_cast<std::size_t>(-2)) break;  // more bytes to come
    if (used == static_cast<std::size_t>(-1)) {
      // Not a character here: its first byte goes, the rest is read again.
      pending_.erase(0, 1);
      continue;
    }
    characters.push_back(static_cast<char32_t>(character));
    pending_.erase(0, used == 0 ? 1 : used);
  }
  return characters;
}

}  // namespace tellora::textmode
