#pragma once

#include <string>
#include <vector>

namespace tellora::textmode {

// Puts the bytes a terminal sends together into the characters of the
// locale (UTF-8, a single-byte charset, or only ASCII under LANG=C). A
// byte that begins no character of the locale is dropped alone, so that
// the rest of a burst is still read.
class LocaleCharacters {
 public:
  // Take() takes one byte and gives the characters it completes: none
  // while a character is still unfinished.
  std::vector<char32_t> Take(unsigned char byte);
  // Pause() says that nothing more came: an unfinished character is
  // dropped.
  void Pause() { pending_.clear(); }

 private:
  std::string pending_;  // the bytes of an unfinished character
};

}  // namespace tellora::textmode
