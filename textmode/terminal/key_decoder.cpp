#include "textmode/terminal/key_decoder.h"

#include <curses.h>

#include <array>
#include <optional>
#include <string_view>

#include "textmode/screen/code_page_437.h"

namespace tellora::textmode {

namespace {

// Scan codes of the PC keys that the program does not use but that a
// terminal sends all the same; they reach the program as 0 and the code,
// as on the PC, and are ignored there.
enum OtherScanCode : std::uint8_t {
  ScanShiftTab = 15,
  ScanF2 = 60,
  ScanF9 = 67,
  ScanLeft = 75,
  ScanRight = 77,
};

struct CodeKey {
  int Code;
  KeyPress Key;
};

// Key codes of the terminal library, as it reads them from the terminal's
// description. Keypad keys count as the keys they stand for; Find and
// Select are what some terminals call Home and End.
constexpr std::array CodeKeys = {
    CodeKey{KEY_UP, KeyPress::Extended(ScanUp)},
    CodeKey{KEY_DOWN, KeyPress::Extended(ScanDown)},
    CodeKey{KEY_LEFT, KeyPress::Extended(ScanLeft)},
    CodeKey{KEY_RIGHT, KeyPress::Extended(ScanRight)},
    CodeKey{KEY_HOME, KeyPress::Extended(ScanHome)},
    CodeKey{KEY_A1, KeyPress::Extended(ScanHome)},
    CodeKey{KEY_FIND, KeyPress::Extended(ScanHome)},
    CodeKey{KEY_END, KeyPress::Extended(ScanEnd)},
    CodeKey{KEY_C1, KeyPress::Extended(ScanEnd)},
    CodeKey{KEY_SELECT, KeyPress::Extended(ScanEnd)},
    CodeKey{KEY_PPAGE, KeyPress::Extended(ScanPgUp)},
    CodeKey{KEY_A3, KeyPress::Extended(ScanPgUp)},
    CodeKey{KEY_NPAGE, KeyPress::Extended(ScanPgDn)},
    CodeKey{KEY_C3, KeyPress::Extended(ScanPgDn)},
    CodeKey{KEY_IC, KeyPress::Extended(ScanIns)},
    CodeKey{KEY_DC, KeyPress::Extended(ScanDel)},
    CodeKey{KEY_BTAB, KeyPress::Extended(ScanShiftTab)},
    CodeKey{KEY_BACKSPACE, KeyPress::Char(KeyBackspace)},
    CodeKey{KEY_ENTER, KeyPress::Char(KeyEnter)},
    CodeKey{KEY_BREAK, KeyPress::Char(KeyCtrlC)},
};

struct SequenceKey {
  std::string_view Sequence;  // what follows the Esc
  KeyPress Key;
};

// Escape sequences for the keys the terminal library may leave undecoded:
// xterm and tmux (CSI and SS3 forms), screen and rxvt (1~ to 8~), and the
// Linux console ([[A to [[E for F1 to F5).
constexpr std::array SequenceKeys = {
    SequenceKey{"[A", KeyPress::Extended(ScanUp)},
    SequenceKey{"OA", KeyPress::Extended(ScanUp)},
    SequenceKey{"[B", KeyPress::Extended(ScanDown)},
    SequenceKey{"OB", KeyPress::Extended(ScanDown)},
    SequenceKey{"[C", KeyPress::Extended(ScanRight)},
    SequenceKey{"OC", KeyPress::Extended(ScanRight)},
    SequenceKey{"[D", KeyPress::Extended(ScanLeft)},
    SequenceKey{"OD", KeyPress::Extended(ScanLeft)},
    SequenceKey{"[H", KeyPress::Extended(ScanHome)},
    SequenceKey{"OH", KeyPress::Extended(ScanHome)},
    SequenceKey{"[1~", KeyPress::Extended(ScanHome)},
    SequenceKey{"[7~", KeyPress::Extended(ScanHome)},
    SequenceKey{"[F", KeyPress::Extended(ScanEnd)},
    SequenceKey{"OF", KeyPress::Extended(ScanEnd)},
    SequenceKey{"[4~", KeyPress::Extended(ScanEnd)},
    SequenceKey{"[8~", KeyPress::Extended(ScanEnd)},
    SequenceKey{"[2~", KeyPress::Extended(ScanIns)},
    SequenceKey{"[3~", KeyPress::Extended(ScanDel)},
    SequenceKey{"[5~", KeyPress::Extended(ScanPgUp)},
    SequenceKey{"[6~", KeyPress::Extended(ScanPgDn)},
    SequenceKey{"[Z", KeyPress::Extended(ScanShiftTab)},
    SequenceKey{"OP", KeyPress::Extended(ScanF1)},
    SequenceKey{"[11~", KeyPress::Extended(ScanF1)},
    SequenceKey{"[[A", KeyPress::Extended(ScanF1)},
    SequenceKey{"OQ", KeyPress::Extended(ScanF2)},
    SequenceKey{"[12~", KeyPress::Extended(ScanF2)},
    SequenceKey{"[[B", KeyPress::Extended(ScanF2)},
    SequenceKey{"OR", KeyPress::Extended(ScanF2 + 1)},
    SequenceKey{"[13~", KeyPress::Extended(ScanF2 + 1)},
    SequenceKey{"[[C", KeyPress::Extended(ScanF2 + 1)},
    SequenceKey{"OS", KeyPress::Extended(ScanF2 + 2)},
    SequenceKey{"[14~", KeyPress::Extended(ScanF2 + 2)},
    SequenceKey{"[[D", KeyPress::Extended(ScanF2 + 2)},
    SequenceKey{"[15~", KeyPress::Extended(ScanF2 + 3)},
    SequenceKey{"[[E", KeyPress::Extended(ScanF2 + 3)},
    SequenceKey{"[17~", KeyPress::Extended(ScanF2 + 4)},
    SequenceKey{"[18~", KeyPress::Extended(ScanF2 + 5)},
    SequenceKey{"[19~", KeyPress::Extended(ScanF2 + 6)},
    SequenceKey{"[20~", KeyPress::Extended(ScanF9)},
    SequenceKey{"[21~", KeyPress::Extended(ScanF10)},
};

// The PC's scan codes of Alt and a letter, from a to z.
constexpr std::array<std::uint8_t, 26> AltLetterScanCodes = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                             36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                             31, 20, 22, 47, 17, 45, 21, 44};

bool IsPrefixOfSequence(std::string_view sequence) {
  for (const SequenceKey& entry : SequenceKeys) {
    if (entry.Sequence.size() > sequence.size() && entry.Sequence.starts_with(sequence)) {
      return true;
    }
  }
  return false;
}

std::optional<KeyPress> SequenceKeyOf(std::string_view sequence) {
  for (const SequenceKey& entry : SequenceKeys) {
    if (entry.Sequence == sequence) return entry.Key;
  }
  return std::nullopt;
}

// A control sequence (Esc [ or Esc O, parameters, one final character) is
// finished by its final character; one the table does not know, such as a
// key with Shift or Ctrl held, is dropped whole so that none of its
// characters is typed.
bool ControlSequenceFinished(std::string_view sequence) {
  if (sequence.size() < 2) return false;
  char last = sequence.back();
  if (sequence.front() == 'O') return !(last >= '0' && last <= '9') && last != ';';
  return last >= 0x40 && last <= 0x7E;
}

// PlainCharacter() is the key of a typed character outside an escape
// sequence, or nothing when the program has no use for it.
std::vector<KeyPress> PlainCharacter(char32_t character) {
  switch (character) {
    case 0: return {};  // Ctrl-Space: the PC gives no character for it
    case 10: return {KeyPress::Char(KeyEnter)};
    case 127: return {KeyPress::Char(KeyBackspace)};
    default: break;
  }
  if (character < 0x80) return {KeyPress::Char(static_cast<std::uint8_t>(character))};
  if (std::optional<std::uint8_t> byte = Cp437FromUnicode(character)) {
    return {KeyPress::Char(*byte)};
  }
  return {};
}

}  // namespace

std::vector<KeyPress> KeyDecoder::Character(char32_t character) {
  if (in_escape_) return Escaped(character);
  if (character == KeyEsc) {
    in_escape_ = true;
    sequence_.clear();
    return {};
  }
  return PlainCharacter(character);
}

std::vector<KeyPress> KeyDecoder::Escaped(char32_t character) {
  if (sequence_.empty()) {
    if (character == '[' || character == 'O') {
      sequence_.push_back(static_cast<char>(character));
      return {};
    }
    in_escape_ = false;
    if (character >= 'a' && character <= 'z') {
      return {KeyPress::Extended(AltLetterScanCodes[character - 'a'])};
    }
    if (character >= 'A' && character <= 'Z') {
      return {KeyPress::Extended(AltLetterScanCodes[character - 'A'])};
    }
    // Esc followed by a control character or another Esc: two keys.
    std::vector<KeyPress> keys = {KeyPress::Char(KeyEsc)};
    std::vector<KeyPress> next = Character(character);
    keys.insert(keys.end(), next.begin(), next.end());
    return keys;
  }
  if (character < 0x20 || character > 0x7E) {
    // Not part of any sequence: drop the unfinished one, take the key.
    in_escape_ = false;
    return Character(character);
  }
  sequence_.push_back(static_cast<char>(character));
  if (IsPrefixOfSequence(sequence_)) return {};
  in_escape_ = false;
  if (std::optional<KeyPress> key = SequenceKeyOf(sequence_)) return {*key};
  if (!ControlSequenceFinished(sequence_)) in_escape_ = true;
  return {};
}

std::vector<KeyPress> KeyDecoder::Pause() {
  if (!in_escape_) return {};
  in_escape_ = false;
  if (sequence_.empty()) return {KeyPress::Char(KeyEsc)};
  // Esc [ or Esc O alone: Alt and that key, which the PC has only for O.
  if (sequence_ == "O") return {KeyPress::Extended(AltLetterScanCodes['o' - 'a'])};
  if (std::optional<KeyPress> key = SequenceKeyOf(sequence_)) return {*key};
  return {};
}

std::vector<KeyPress> KeyDecoder::KeyCode(int code) {
  std::vector<KeyPress> keys = Pause();  // a library key ends an unfinished escape
  if (code >= KEY_F(1) && code <= KEY_F(10)) {
    keys.push_back(KeyPress::Extended(static_cast<std::uint8_t>(ScanF1 + (code - KEY_F(1)))));
    return keys;
  }
  for (const CodeKey& entry : CodeKeys) {
    if (entry.Code == code) {
      keys.push_back(entry.Key);
      break;
    }
  }
  return keys;
}

}  // namespace tellora::textmode
