#include "textmode/terminal/key_decoder.h"

#include <curses.h>

#include <array>
#include <optional>
#include <span>
#include <string_view>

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

// The numeric keypad in its application mode, which the program asks for
// (tmux, screen and xterm send these whether or not the terminal's
// description lists them): its digits, Enter and signs type as the keys of
// the typing area do, never as the cursor keys some descriptions make them.
constexpr std::array KeypadKeys = {
    SequenceKey{"Op", KeyPress::Char('0')},      SequenceKey{"Oq", KeyPress::Char('1')},
    SequenceKey{"Or", KeyPress::Char('2')},      SequenceKey{"Os", KeyPress::Char('3')},
    SequenceKey{"Ot", KeyPress::Char('4')},      SequenceKey{"Ou", KeyPress::Char('5')},
    SequenceKey{"Ov", KeyPress::Char('6')},      SequenceKey{"Ow", KeyPress::Char('7')},
    SequenceKey{"Ox", KeyPress::Char('8')},      SequenceKey{"Oy", KeyPress::Char('9')},
    SequenceKey{"OM", KeyPress::Char(KeyEnter)}, SequenceKey{"Ok", KeyPress::Char('+')},
    SequenceKey{"Om", KeyPress::Char('-')},      SequenceKey{"Oj", KeyPress::Char('*')},
    SequenceKey{"Oo", KeyPress::Char('/')},      SequenceKey{"On", KeyPress::Char('.')},
};

constexpr std::array<std::span<const SequenceKey>, 2> SequenceTables = {SequenceKeys, KeypadKeys};

struct AltKeyCode {
  std::string_view Characters;  // what the key types, without and with Shift
  std::uint8_t ScanCode;
};

// The PC's scan codes of Alt held with each key of its typing area, in the
// keyboard's order (Alt-X among them, the one the program acts on).
constexpr std::array AltKeyCodes = {
    AltKeyCode{"\x1b", 1}, AltKeyCode{"1!", 120}, AltKeyCode{"2@", 121},      AltKeyCode{"3#", 122},
    AltKeyCode{"4$", 123}, AltKeyCode{"5%", 124}, AltKeyCode{"6^", 125},      AltKeyCode{"7&", 126},
    AltKeyCode{"8*", 127}, AltKeyCode{"9(", 128}, AltKeyCode{"0)", 129},      AltKeyCode{"-_", 130},
    AltKeyCode{"=+", 131}, AltKeyCode{"\b", 14},  AltKeyCode{"\t", 165},      AltKeyCode{"qQ", 16},
    AltKeyCode{"wW", 17},  AltKeyCode{"eE", 18},  AltKeyCode{"rR", 19},       AltKeyCode{"tT", 20},
    AltKeyCode{"yY", 21},  AltKeyCode{"uU", 22},  AltKeyCode{"iI", 23},       AltKeyCode{"oO", 24},
    AltKeyCode{"pP", 25},  AltKeyCode{"[{", 26},  AltKeyCode{"]}", 27},       AltKeyCode{"\r", 28},
    AltKeyCode{"aA", 30},  AltKeyCode{"sS", 31},  AltKeyCode{"dD", 32},       AltKeyCode{"fF", 33},
    AltKeyCode{"gG", 34},  AltKeyCode{"hH", 35},  AltKeyCode{"jJ", 36},       AltKeyCode{"kK", 37},
    AltKeyCode{"lL", 38},  AltKeyCode{";:", 39},  AltKeyCode{"'\"", 40},      AltKeyCode{"`~", 41},
    AltKeyCode{"\\|", 43}, AltKeyCode{"zZ", 44},  AltKeyCode{"xX", ScanAltX}, AltKeyCode{"cC", 46},
    AltKeyCode{"vV", 47},  AltKeyCode{"bB", 48},  AltKeyCode{"nN", 49},       AltKeyCode{"mM", 50},
    AltKeyCode{",<", 51},  AltKeyCode{".>", 52},  AltKeyCode{"/?", 53},       AltKeyCode{" ", 57},
};

// Alt held with any other key (a letter outside ASCII, a cursor or
// function key, a control character): one extended key that no screen
// acts on.
constexpr std::uint8_t ScanAltOther = 0;

// AltKey() is the key that Alt held with `key` gives.
KeyPress AltKey(KeyPress key) {
  if (key.Character != 0) {
    for (const AltKeyCode& entry : AltKeyCodes) {
      if (entry.Characters.find(static_cast<char>(key.Character)) != std::string_view::npos) {
        return KeyPress::Extended(entry.ScanCode);
      }
    }
  }
  return KeyPress::Extended(ScanAltOther);
}

bool IsPrefixOfSequence(std::string_view sequence) {
  for (std::span<const SequenceKey> table : SequenceTables) {
    for (const SequenceKey& entry : table) {
      if (entry.Sequence.size() > sequence.size() && entry.Sequence.starts_with(sequence)) {
        return true;
      }
    }
  }
  return false;
}

std::optional<KeyPress> SequenceKeyOf(std::string_view sequence) {
  for (std::span<const SequenceKey> table : SequenceTables) {
    for (const SequenceKey& entry : table) {
      if (entry.Sequence == sequence) return entry.Key;
    }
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

// LibraryKey() is the key of a key code of the terminal library, or
// nothing when the program has no use for it.
std::optional<KeyPress> LibraryKey(int code) {
  if (code >= KEY_F(1) && code <= KEY_F(10)) {
    return KeyPress::Extended(static_cast<std::uint8_t>(ScanF1 + (code - KEY_F(1))));
  }
  for (const CodeKey& entry : CodeKeys) {
    if (entry.Code == code) return entry.Key;
  }
  return std::nullopt;
}

// AsciiKey() is the key of a typed ASCII character outside an escape
// sequence, or nothing when the program has no use for it.
std::optional<KeyPress> AsciiKey(char32_t character) {
  switch (character) {
    case 0: return std::nullopt;  // Ctrl-Space: the PC gives no character for it
    case 10: return KeyPress::Char(KeyEnter);
    case 127: return KeyPress::Char(KeyBackspace);
    default: return KeyPress::Char(static_cast<std::uint8_t>(character));
  }
}

}  // namespace

std::vector<std::string> KeypadSequences() {
  std::vector<std::string> sequences;
  for (const SequenceKey& entry : KeypadKeys)
    sequences.push_back("\x1b" + std::string(entry.Sequence));
  return sequences;
}

KeyDecoder::KeyDecoder(std::function<TypedByte(char32_t)> byteOf) : byte_of_(std::move(byteOf)) {}

std::vector<KeyPress> KeyDecoder::Character(char32_t character) {
  typed_stand_in_ = false;
  if (in_escape_) return Escaped(character);
  if (character == KeyEsc) {
    in_escape_ = true;
    after_esc_ = false;
    sequence_.clear();
    return {};
  }
  return Typed(character);
}

// Outside ASCII a character is typed as its byte in the file's charset,
// or as a stand-in for one the charset lacks.
std::vector<KeyPress> KeyDecoder::Typed(char32_t character) {
  if (character < 0x80) {
    std::optional<KeyPress> key = AsciiKey(character);
    if (!key) return {};
    return {*key};
  }
  const TypedByte typed = byte_of_(character);
  typed_stand_in_ = typed.StandIn;
  return {KeyPress::Char(typed.Byte)};
}

void KeyDecoder::EndEscape() {
  in_escape_ = false;
  after_esc_ = false;
  sequence_.clear();
}

KeyPress KeyDecoder::WithEscAhead(KeyPress key) const { return after_esc_ ? AltKey(key) : key; }

std::vector<KeyPress> KeyDecoder::Escaped(char32_t character) {
  if (sequence_.empty()) {
    if (character == '[' || character == 'O') {
      sequence_.push_back(static_cast<char>(character));
      return {};
    }
    if (character == KeyEsc && !after_esc_) {
      // Alt-Esc, or Alt with a key whose own sequence follows.
      after_esc_ = true;
      return {};
    }
    if (after_esc_) {
      EndEscape();
      std::vector<KeyPress> keys = {AltKey(KeyPress::Char(KeyEsc))};
      std::vector<KeyPress> next = Character(character);
      keys.insert(keys.end(), next.begin(), next.end());
      return keys;
    }
    EndEscape();
    const std::optional<KeyPress> typed = character < 0x80 ? AsciiKey(character) : std::nullopt;
    return {AltKey(typed.value_or(KeyPress{}))};
  }
  if (character < 0x20 || character > 0x7E) {
    // Not part of any sequence: drop the unfinished one, take the key.
    EndEscape();
    return Character(character);
  }
  sequence_.push_back(static_cast<char>(character));
  if (IsPrefixOfSequence(sequence_)) return {};
  if (std::optional<KeyPress> key = SequenceKeyOf(sequence_)) {
    KeyPress decoded = WithEscAhead(*key);
    EndEscape();
    return {decoded};
  }
  if (ControlSequenceFinished(sequence_)) EndEscape();
  return {};
}

std::vector<KeyPress> KeyDecoder::Pause() {
  if (!in_escape_) return {};
  std::optional<KeyPress> key;
  if (sequence_.empty()) {
    key = KeyPress::Char(KeyEsc);
  } else if (sequence_.size() == 1) {
    // Esc [ or Esc O and nothing more: Alt-[ or Alt-O.
    key = AltKey(KeyPress::Char(static_cast<std::uint8_t>(sequence_.front())));
  } else {
    key = SequenceKeyOf(sequence_);
  }
  if (key) key = WithEscAhead(*key);
  EndEscape();
  if (!key) return {};
  return {*key};
}

std::vector<KeyPress> KeyDecoder::KeyCode(int code) {
  std::optional<KeyPress> key = LibraryKey(code);
  if (in_escape_ && sequence_.empty()) {
    // Esc at once before the key: Alt held with it.
    std::vector<KeyPress> keys;
    if (key) keys.push_back(WithEscAhead(AltKey(*key)));
    EndEscape();
    return keys;
  }
  std::vector<KeyPress> keys = Pause();  // a library key ends an unfinished escape
  if (key) keys.push_back(*key);
  return keys;
}

}  // namespace tellora::textmode
