#pragma once

#include <functional>
#include <string>
#include <vector>

#include "textmode/screen/keys.h"
#include "textmode/screen/text_charset.h"

namespace tellora::textmode {

// Turns what a terminal sends into the PC's key codes. The terminal gives
// typed characters, key codes that the terminal library has recognised
// already, and escape sequences it has not (sent by some terminals for
// Home, End, F1 and the like). An Esc followed at once by a key is Alt
// held with that key, which gives the PC's extended key of the pair (only
// Alt-X does anything in the program), never the Esc key and then the
// key; an Esc with nothing after it within the short wait is the Esc key
// itself. No terminal calls: the caller reads, the decoder only decides.
class KeyDecoder {
 public:
  // The decoder types a character outside ASCII as `byteOf` gives it.
  explicit KeyDecoder(std::function<TypedByte(char32_t)> byteOf);

  // Character() takes one typed character (a Unicode code point).
  std::vector<KeyPress> Character(char32_t character);
  // TypedStandIn() is true when the character the last Character() took
  // is one the file's charset lacks, typed as its closest letter or '?'.
  bool TypedStandIn() const { return typed_stand_in_; }
  // KeyCode() takes a key code of the terminal library (KEY_HOME, ...).
  std::vector<KeyPress> KeyCode(int code);
  // Pause() says that nothing more came within the escape wait.
  std::vector<KeyPress> Pause();
  // InEscape() is true while an escape sequence is unfinished: the caller
  // then reads the next character with the escape wait and calls Pause()
  // when it does not come.
  bool InEscape() const { return in_escape_; }

 private:
  std::vector<KeyPress> Escaped(char32_t character);
  std::vector<KeyPress> Typed(char32_t character);
  void EndEscape();
  // WithEscAhead() is the key an escape decoded, held with Alt when a
  // second Esc began it (Esc Esc [ A is Alt-Up).
  KeyPress WithEscAhead(KeyPress key) const;

  std::function<TypedByte(char32_t)> byte_of_;
  bool typed_stand_in_ = false;
  bool in_escape_ = false;
  bool after_esc_ = false;  // the escape began with Esc Esc
  std::string sequence_;    // what followed the Esc so far
};

// KeypadSequences() are what the numeric keypad sends in its application
// mode, Esc and all; the decoder reads them itself, so that the terminal
// library must leave them undecoded.
std::vector<std::string> KeypadSequences();

}  // namespace tellora::textmode
