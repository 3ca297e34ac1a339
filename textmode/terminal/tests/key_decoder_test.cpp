/*
 * Plays terminal input to key decoders and checks the PC key presses that come out. The cases are
 * tables: small helpers spell characters, library key codes and the end of the escape wait as
 * values, and one loop feeds them to a fresh decoder and gathers its keys. The end of the wait is
 * an input like the others, so no test depends on real time. A decoder holds an unfinished escape
 * from one input to the next, so the order within a case matters. Tests that ask about that state
 * between inputs drive a decoder directly.
 */
#include "textmode/terminal/key_decoder.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "textmode/program/file_text_charset.h"

namespace tellora::textmode {

// Stands outside the unnamed namespace below because gtest finds PrintTo by argument-dependent
// lookup, which would not see it in there.
void PrintTo(const KeyPress& key, std::ostream* out) {
  // A Character of 0 marks an extended key, whose code is then in ScanCode. The int{} makes the
  // stream write a number, not a raw byte.
  if (key.Character != 0) {
    *out << "character " << int{key.Character};
  } else {
    *out << "extended " << int{key.ScanCode};
  }
}

namespace {

// One thing the terminal gives: a character, a library key code, or the
// end of the escape wait with nothing more.
struct Input {
  // Kind decides which decoder call the value goes to, as the numbers alone overlap: KEY_DOWN is
  // octal 402, or 258, which is also the character U+0102. The member hides the enum of the same
  // name, but the enumerators are still reached as Input::Character and so on.
  enum Kind { Character, Code, Pause } Kind;
  // A code point or a library key code; a Pause does not use it.
  int Value = 0;
};

Input C(char32_t c) { return {Input::Character, static_cast<int>(c)}; }
Input K(int code) { return {Input::Code, code}; }
constexpr Input Wait{Input::Pause, 0};

// Text typed at once, as a terminal sends a sequence.
std::vector<Input> Typed(std::string_view text) {
  // Each byte becomes one character, so this suits ASCII only; anything beyond it is written with
  // C(). A literal also ends at its first zero byte, so Ctrl-Space has to be C(0).
  std::vector<Input> inputs;
  // Through unsigned char, so that a byte above 127 would not turn negative where char is signed.
  for (char c : text) inputs.push_back(C(static_cast<unsigned char>(c)));
  return inputs;
}

// Puts a Wait or a C() after typed text: Then(Typed("\x1b["), {Wait}) is the three inputs Esc, '['
// and the end of the wait.
std::vector<Input> Then(std::vector<Input> first, std::vector<Input> second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// The decoder as tlrtext makes it for a file in code page 437.
KeyDecoder Cp437Decoder() { return KeyDecoder(FileTextCharset(FileCharset::Cp437).ByteOf); }

// The decoder is new for each call, so no half-read escape leaks from one case into the next. No
// pause is added at the end: a case that wants a lone Esc told must list Wait itself.
std::vector<KeyPress> Decode(const std::vector<Input>& inputs) {
  KeyDecoder decoder = Cp437Decoder();
  std::vector<KeyPress> keys;
  for (const Input& input : inputs) {
    std::vector<KeyPress> got;
    switch (input.Kind) {
      case Input::Character: got = decoder.Character(static_cast<char32_t>(input.Value)); break;
      case Input::Code: got = decoder.KeyCode(input.Value); break;
      case Input::Pause: got = decoder.Pause(); break;
    }
    // One input can give no key, one or several. In Esc Esc q the second Esc gives nothing yet,
    // since a cursor sequence might follow, so the q brings both Alt-Esc and 'q'.
    keys.insert(keys.end(), got.begin(), got.end());
  }
  return keys;
}

// Expected is the whole output in order; an empty list says that the inputs must give no key at
// all.
struct DecodeCase {
  const char* Name;
  std::vector<Input> Inputs;
  std::vector<KeyPress> Expected;
};

// gtest prints the case through this when it fails, instead of the bytes of the struct.
std::ostream& operator<<(std::ostream& out, const DecodeCase& c) { return out << c.Name; }

KeyPress X(std::uint8_t scan) { return KeyPress::Extended(scan); }
KeyPress Ch(std::uint8_t c) { return KeyPress::Char(c); }

// Empty, and there only to let the three tables of library codes, characters and escapes share one
// test body.
class KeyDecoderTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(KeyDecoderTest, GivesThePcKeyCodes) {
  EXPECT_EQ(Decode(GetParam().Inputs), GetParam().Expected);
}

// These go in through KeyCode(), as keys the terminal library has already recognised. The cases
// with nothing expected, F11 and the mouse, check that a code without a PC counterpart is dropped
// and not passed on as some other key.
INSTANTIATE_TEST_SUITE_P(
    LibraryKeyCodes, KeyDecoderTest,
    testing::Values(DecodeCase{"F1", {K(KEY_F(1))}, {X(ScanF1)}},
                    DecodeCase{"F10", {K(KEY_F(10))}, {X(ScanF10)}},
                    DecodeCase{"F5 reaches the program as the PC's F5", {K(KEY_F(5))}, {X(63)}},
                    DecodeCase{"F11 has no PC code here", {K(KEY_F(11))}, {}},
                    DecodeCase{"Home", {K(KEY_HOME)}, {X(ScanHome)}},
                    DecodeCase{"End", {K(KEY_END)}, {X(ScanEnd)}},
                    DecodeCase{"PgUp", {K(KEY_PPAGE)}, {X(ScanPgUp)}},
                    DecodeCase{"PgDn", {K(KEY_NPAGE)}, {X(ScanPgDn)}},
                    DecodeCase{"Ins", {K(KEY_IC)}, {X(ScanIns)}},
                    DecodeCase{"Del", {K(KEY_DC)}, {X(ScanDel)}},
                    DecodeCase{"arrows",
                               {K(KEY_UP), K(KEY_DOWN), K(KEY_LEFT), K(KEY_RIGHT)},
                               {X(ScanUp), X(ScanDown), X(75), X(77)}},
                    DecodeCase{"keypad corners",
                               {K(KEY_A1), K(KEY_A3), K(KEY_C1), K(KEY_C3)},
                               {X(ScanHome), X(ScanPgUp), X(ScanEnd), X(ScanPgDn)}},
                    DecodeCase{"Find and Select are Home and End",
                               {K(KEY_FIND), K(KEY_SELECT)},
                               {X(ScanHome), X(ScanEnd)}},
                    DecodeCase{"Backspace key", {K(KEY_BACKSPACE)}, {Ch(KeyBackspace)}},
                    DecodeCase{"keypad Enter", {K(KEY_ENTER)}, {Ch(KeyEnter)}},
                    DecodeCase{"Break reads as Ctrl-C", {K(KEY_BREAK)}, {Ch(KeyCtrlC)}},
                    DecodeCase{"a key the program has no code for", {K(KEY_MOUSE)}, {}}));

INSTANTIATE_TEST_SUITE_P(
    Characters, KeyDecoderTest,
    testing::Values(
        DecodeCase{"letters and digits", Typed("aZ7 "), {Ch('a'), Ch('Z'), Ch('7'), Ch(' ')}},
        DecodeCase{"Tab", {C(9)}, {Ch(KeyTab)}},
        DecodeCase{"Enter as carriage return", {C(13)}, {Ch(KeyEnter)}},
        DecodeCase{"Enter as line feed", {C(10)}, {Ch(KeyEnter)}},
        DecodeCase{"Backspace as DEL", {C(127)}, {Ch(KeyBackspace)}},
        DecodeCase{"Backspace as Ctrl-H", {C(8)}, {Ch(KeyBackspace)}},
        DecodeCase{"Ctrl-C is a key", {C(3)}, {Ch(KeyCtrlC)}},
        DecodeCase{"Ctrl-Space gives nothing", {C(0)}, {}},
        DecodeCase{"accented letters become code page 437",
                   {C(U'\u00E9'), C(U'\u00DC'), C(U'\u00F1'), C(U'\u00DF')},
                   {Ch(0x82), Ch(0x9A), Ch(0xA4), Ch(0xE1)}},
        DecodeCase{"no-break space", {C(U'\u00A0')}, {Ch(0xFF)}}));

struct TypedCase {
  const char* Name;
  FileCharset Charset;
  char32_t Typed;
  std::uint8_t Byte;
  bool StandIn;
};

std::ostream& operator<<(std::ostream& out, const TypedCase& c) { return out << c.Name; }

class TypedCharacterTest : public testing::TestWithParam<TypedCase> {};

// A character outside ASCII is its byte in the file's charset; one the
// charset lacks is its closest letter, or '?', and is told so (the console
// beeps). A character right after it is told apart again.
TEST_P(TypedCharacterTest, IsItsByteOrAStandIn) {
  const TypedCase& c = GetParam();
  // Not through Decode(), which always uses code page 437 and keeps its decoder to itself, while
  // TypedStandIn() has to be asked between two characters.
  KeyDecoder decoder(FileTextCharset(c.Charset).ByteOf);
  EXPECT_EQ(decoder.Character(c.Typed), std::vector<KeyPress>{Ch(c.Byte)});
  EXPECT_EQ(decoder.TypedStandIn(), c.StandIn);
  EXPECT_EQ(decoder.Character('b'), std::vector<KeyPress>{Ch('b')});
  EXPECT_FALSE(decoder.TypedStandIn());
}

// The same character can differ by charset: U+03A9 is byte 0xEA in code page 437 but '?' in
// Windows-1252. The names become part of the test names through the lambda at the end, so they
// must be unique and hold no spaces or punctuation, unlike those of the other tables.
INSTANTIATE_TEST_SUITE_P(
    BothCharsets, TypedCharacterTest,
    testing::Values(
        TypedCase{"Cp437Accent", FileCharset::Cp437, U'\u00E9', 0x82, false},
        TypedCase{"Windows1252Accent", FileCharset::Windows1252, U'\u00E9', 0xE9, false},
        TypedCase{"Cp437Greek", FileCharset::Cp437, U'\u03A9', 0xEA, false},
        TypedCase{"Windows1252Euro", FileCharset::Windows1252, U'\u20AC', 0x80, false},
        TypedCase{"RCaronAsR", FileCharset::Cp437, U'\u0159', 'r', true},
        TypedCase{"LStrokeAsL", FileCharset::Windows1252, U'\u0141', 'L', true},
        TypedCase{"ZAcuteAsZ", FileCharset::Cp437, U'\u017A', 'z', true},
        TypedCase{"Cp437SCaronAsS", FileCharset::Cp437, U'\u0160', 'S', true},
        TypedCase{"EmojiAsQuestionMark", FileCharset::Cp437, U'\U0001F600', '?', true},
        TypedCase{"Windows1252GreekAsQuestionMark", FileCharset::Windows1252, U'\u03A9', '?', true},
        // Code page 437 shows a face at byte 1, but a control byte is
        // never typed for it.
        TypedCase{"PictureNeverAControlByte", FileCharset::Cp437, U'\u263A', '?', true}),
    [](const auto& test) { return std::string(test.param.Name); });

// Some literals are split after \x1b because a hex escape takes in every hex digit that follows:
// "\x1ba" would be one character, not Esc and 'a'. Esc with 'O' or '[' may be an Alt key or the
// start of a sequence, so only the Wait settles it as Alt. Once more has followed, as in Esc [ 1
// 2, the Wait drops it all instead.
INSTANTIATE_TEST_SUITE_P(
    Escapes, KeyDecoderTest,
    testing::Values(
        DecodeCase{"Alt-X", Typed("\x1bx"), {X(ScanAltX)}},
        DecodeCase{"Alt-X with Shift or Caps Lock", Typed("\x1bX"), {X(ScanAltX)}},
        DecodeCase{"other Alt letters give their PC scan codes",
                   Typed("\x1b"
                         "a\x1bq\x1bm"),
                   {X(30), X(16), X(50)}},
        DecodeCase{"Alt-O after the wait", Then(Typed("\x1bO"), {Wait}), {X(24)}},
        DecodeCase{"Alt-[ after the wait", Then(Typed("\x1b["), {Wait}), {X(26)}},
        DecodeCase{"Alt with digits give their PC scan codes",
                   Typed("\x1b"
                         "1\x1b"
                         "0"),
                   {X(120), X(129)}},
        DecodeCase{"Alt with punctuation, with or without Shift",
                   Typed("\x1b-\x1b_\x1b=\x1b/\x1b'"),
                   {X(130), X(130), X(131), X(53), X(40)}},
        DecodeCase{"Alt-Space", Typed("\x1b "), {X(57)}},
        DecodeCase{"Alt-Enter, Alt-Tab, Alt-Backspace",
                   Typed("\x1b\r\x1b\t\x1b\x7f\x1b\b"),
                   {X(28), X(165), X(14), X(14)}},
        DecodeCase{"Alt with a letter outside ASCII", {C(27), C(U'\u00E9')}, {X(0)}},
        DecodeCase{"Alt with a character outside code page 437", {C(27), C(U'\u20AC')}, {X(0)}},
        DecodeCase{"Alt with a library key", {C(27), K(KEY_DOWN)}, {X(0)}},
        DecodeCase{"Alt-Esc", {C(27), C(27), Wait}, {X(1)}},
        DecodeCase{"Alt-Esc, then a character", Typed("\x1b\x1bq"), {X(1), Ch('q')}},
        DecodeCase{"Alt with a cursor key as Esc and its sequence", Typed("\x1b\x1b[A"), {X(0)}},
        DecodeCase{"lone Esc after the wait", {C(27), Wait}, {Ch(KeyEsc)}},
        DecodeCase{"Esc waits for the wait", {C(27)}, {}},
        DecodeCase{"Esc, then typing after the wait", {C(27), Wait, C('x')}, {Ch(KeyEsc), Ch('x')}},
        DecodeCase{
            "Esc, then Esc after the wait", {C(27), Wait, C(27), Wait}, {Ch(KeyEsc), Ch(KeyEsc)}},
        DecodeCase{"an unknown control sequence is dropped whole",
                   Typed("\x1b[1;5A"
                         "a"),
                   {Ch('a')}},
        DecodeCase{"an unknown SS3 sequence is dropped whole",
                   Typed("\x1bOz"
                         "b"),
                   {Ch('b')}},
        DecodeCase{
            "the keypad's digits, signs and Enter in application mode",
            Typed("\x1bOq\x1bOp\x1bOy\x1bOn\x1bOk\x1bOm\x1bOj\x1bOo\x1bOM"),
            {Ch('1'), Ch('0'), Ch('9'), Ch('.'), Ch('+'), Ch('-'), Ch('*'), Ch('/'), Ch(KeyEnter)}},
        DecodeCase{"Alt with a keypad digit", Typed("\x1b\x1bOw"), {X(126)}},
        DecodeCase{"an unfinished sequence is dropped at the wait",
                   Then(Typed("\x1b[12"), {Wait, C('c')}),
                   {Ch('c')}},
        DecodeCase{
            "a control character ends an unfinished sequence", Typed("\x1b[2\t"), {Ch(KeyTab)}}));

// The literal leaves out the Esc, which the test puts in front; Scan is the one extended key it
// must give.
struct SequenceCase {
  const char* Sequence;  // after the Esc
  std::uint8_t Scan;
};

std::ostream& operator<<(std::ostream& out, const SequenceCase& c) {
  return out << "Esc " << c.Sequence;
}

class EscapeSequenceTest : public testing::TestWithParam<SequenceCase> {};

// The raw sequences of xterm, tmux, screen, rxvt and the Linux console, for
// when the terminal's description does not match the terminal.
TEST_P(EscapeSequenceTest, IsDecodedAndNothingIsLeftOver) {
  // The 'z' shows that the sequence ends exactly at its last byte. If Esc [ 1 1 ~ were cut short,
  // its tail would come out as typed characters; if the decoder read too far, the 'z' would be
  // missing. No Wait is listed, so a complete sequence must be known without one.
  std::string typed = std::string("\x1b") + GetParam().Sequence + "z";
  EXPECT_EQ(Decode(Typed(typed)), (std::vector<KeyPress>{X(GetParam().Scan), Ch('z')}));
}

// Several spellings lead to one key, and some begin alike: [1~ is Home but [11~ is F1, and [A is
// Up but [[A is F1, so a decoder cannot decide on the first byte that fits.
INSTANTIATE_TEST_SUITE_P(
    Terminals, EscapeSequenceTest,
    testing::Values(
        SequenceCase{"[A", ScanUp}, SequenceCase{"OA", ScanUp}, SequenceCase{"[B", ScanDown},
        SequenceCase{"OB", ScanDown}, SequenceCase{"[C", 77}, SequenceCase{"[D", 75},
        SequenceCase{"[H", ScanHome}, SequenceCase{"OH", ScanHome}, SequenceCase{"[1~", ScanHome},
        SequenceCase{"[7~", ScanHome}, SequenceCase{"[F", ScanEnd}, SequenceCase{"OF", ScanEnd},
        SequenceCase{"[4~", ScanEnd}, SequenceCase{"[8~", ScanEnd}, SequenceCase{"[2~", ScanIns},
        SequenceCase{"[3~", ScanDel}, SequenceCase{"[5~", ScanPgUp}, SequenceCase{"[6~", ScanPgDn},
        SequenceCase{"OP", ScanF1}, SequenceCase{"[11~", ScanF1}, SequenceCase{"[[A", ScanF1},
        SequenceCase{"[21~", ScanF10}, SequenceCase{"[[E", 63}, SequenceCase{"[Z", 15}));

// Alt held with any key the terminal sends as Esc and that key's
// character gives one extended key, and only Alt-X one that the program
// acts on: never Esc and then the character.
TEST(AltKeys, EveryCharacterWithAltIsOneExtendedKeyAndOnlyAltXActs) {
  // Alt-X is not listed, as it is checked on its own below.
  const std::uint8_t commands[] = {ScanF1,  ScanF10,  ScanHome, ScanUp,  ScanPgUp,
                                   ScanEnd, ScanDown, ScanPgDn, ScanIns, ScanDel};
  std::vector<char32_t> characters = {127, U'\u00E9', U'\u00DF', U'\u20AC'};
  // Stops at 126 because 127 is in the list already. It starts at 0, which gives nothing when
  // typed alone but must give a key with Alt.
  for (char32_t c = 0; c < 127; ++c) characters.push_back(c);
  for (char32_t c : characters) {
    // Without the Wait, Alt with '[', 'O' or Esc would still be held as a possible sequence and
    // give no key. For the others the Wait must add nothing, or the count would not be 1.
    std::vector<KeyPress> keys = Decode({C(27), C(c), Wait});
    ASSERT_EQ(keys.size(), 1U) << "Alt with character " << static_cast<int>(c);
    EXPECT_EQ(keys[0].Character, 0) << "Alt with character " << static_cast<int>(c);
    bool altX = c == 'x' || c == 'X';
    // Compares two truths, so it fails both when Alt-X is missed and when another character is
    // taken for it.
    EXPECT_EQ(keys[0].ScanCode == ScanAltX, altX) << "Alt with character " << static_cast<int>(c);
    for (std::uint8_t command : commands) {
      EXPECT_NE(keys[0].ScanCode, command) << "Alt with character " << static_cast<int>(c);
    }
  }
}

TEST(KeyDecoderState, SaysWhileItWaitsForTheRestOfASequence) {
  KeyDecoder decoder = Cp437Decoder();
  EXPECT_FALSE(decoder.InEscape());
  decoder.Character(27);
  EXPECT_TRUE(decoder.InEscape());
  decoder.Character('[');
  EXPECT_TRUE(decoder.InEscape());
  decoder.Character('6');
  EXPECT_TRUE(decoder.InEscape());
  // The '~' completes Esc [ 6 ~, so the key comes with it and the decoder is idle again.
  EXPECT_EQ(decoder.Character('~'), std::vector<KeyPress>{X(ScanPgDn)});
  EXPECT_FALSE(decoder.InEscape());
  // With no escape held, the end of a wait must not produce an Esc.
  EXPECT_TRUE(decoder.Pause().empty());
}

}  // namespace
}  // namespace tellora::textmode
