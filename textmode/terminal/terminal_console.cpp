#include "textmode/terminal/terminal_console.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cwchar>
#include <string_view>

#include "textmode/screen/code_page_437.h"
#include "textmode/terminal/terminal_signals.h"

namespace tellora::textmode {

namespace {

// How long the terminal library waits after an Esc for the rest of a
// sequence it knows (the decoder knows them too, so a sequence that comes
// in two parts is still read); how long an Esc waits for a key that makes
// it Alt is the console's own.
constexpr int TerminalEscapeDelay = 25;
// The most $ESCDELAY may ask for.
constexpr long LongestEscapeDelay = 60000;
// Longest single wait on the keyboard, so that a signal that arrives
// while it waits is seen soon even if the wait is not interrupted.
constexpr int KeyboardPoll = 250;
// Reads that fail although the terminal reported input: it has gone.
constexpr int FailedReadsOfDeadTerminal = 3;

// The least rows the screen is shown in: at 24 one row is left out.
constexpr int LeastRows = ScreenRows - 1;

constexpr std::array<std::string_view, 4> SizeNotice = {
    "Tellora needs a window",
    "of 80 x 24 or larger.",
    "Please enlarge it;",
    "Alt-X saves and quits.",
};

// xterm's private mode 1036 (metaSendsEscape), kept and set at the start
// and put back at the end; other terminals pass over them.
constexpr const char* KeepAndSetMetaSendsEscape = "\x1b[?1036s\x1b[?1036h";
constexpr const char* RestoreMetaSendsEscape = "\x1b[?1036r";

// The cursor style of DECSCUSR that the PC's cursor looks like.
constexpr int BlinkingUnderline = 3;

std::atomic<bool> terminal_taken{false};

// The terminal's string for a capability, or nothing when it has none.
const char* StringCapability(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return nullptr;
  return value;
}

void RestoreAfterCrash() {
  if (terminal_taken.exchange(false)) endwin();
}

// Why the terminal library cannot show the screen on a terminal of this
// type, or "" when it can; `terminal` is the library's screen for it, if
// it knows the type. Its description alone says so: nothing has been sent
// to the terminal yet.
std::string WhyUnusable(const std::string& type, const SCREEN* terminal) {
  if (type.empty()) return "TERM is not set, so the terminal is not known";
  if (terminal == nullptr) return "the terminal type '" + type + "' (TERM) is not known here";
  if (StringCapability("cup") == nullptr)
    return "the terminal '" + type +
           "' (TERM) cannot move its cursor, so the screen cannot be drawn on it";
  return "";
}

// The character a byte from 128 up of the file's text shows: the
// replacement character for one its charset leaves unused.
char32_t TextGlyph(const TextCharset& charset, std::size_t upper) {
  const char32_t character = charset.Characters[upper];
  return character != 0 ? character : U'\uFFFD';
}

// $ESCDELAY in milliseconds, or the console's own when unset or not a
// number.
int EscapeDelay() {
  const char* value = std::getenv("ESCDELAY");
  if (value == nullptr || *value == '\0') return DefaultEscapeDelay;
  char* end = nullptr;
  const long delay = std::strtol(value, &end, 10);
  if (*end != '\0' || delay < 0 || delay > LongestEscapeDelay) return DefaultEscapeDelay;
  return static_cast<int>(delay);
}

}  // namespace

OpenedTerminal TerminalConsole::Open(TextCharset charset, std::FILE* output, std::FILE* input,
                                     const char* terminalType) {
  if (terminalType == nullptr) terminalType = std::getenv("TERM");
  const std::string type = terminalType != nullptr ? terminalType : "";
  // Before the terminal library starts: it leaves alone the signals that
  // already have a handler.
  InstallSignalHandlers(RestoreAfterCrash);
  SCREEN* terminal = type.empty() ? nullptr : newterm(type.c_str(), output, input);
  if (std::string problem = WhyUnusable(type, terminal); !problem.empty()) {
    if (terminal != nullptr) {
      reset_shell_mode();  // the terminal's modes as they were, and nothing sent
      delscreen(terminal);
    }
    return {nullptr, problem};
  }
  terminal_taken = true;
  return {std::unique_ptr<TerminalConsole>(
              new TerminalConsole(terminal, std::move(charset), output, input)),
          ""};
}

TerminalConsole::TerminalConsole(screen* terminal, TextCharset charset, std::FILE* output,
                                 std::FILE* input)
    : terminal_(terminal),
      output_(output),
      output_descriptor_(fileno(output)),
      input_descriptor_(fileno(input)),
      charset_(std::move(charset)),
      decoder_(charset_.ByteOf) {
  set_term(terminal_);
  raw();  // Ctrl-C and Ctrl-Break are keys, not signals
  noecho();
  nonl();  // Enter reads as 13
  keypad(stdscr, TRUE);
  for (const std::string& sequence : KeypadSequences()) define_key(sequence.c_str(), 0);
  meta(stdscr, TRUE);  // the bytes of a character outside ASCII whole
  intrflush(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  wtimeout(stdscr, 0);  // the console waits on the terminal itself
  escape_wait_ = EscapeDelay();
  set_escdelay(std::min(TerminalEscapeDelay, escape_wait_));
  utf8_ = std::string_view(nl_langinfo(CODESET)) == "UTF-8";
  for (int byte = 0; byte < 256; ++byte) {
    wide_glyph_ok_[static_cast<std::size_t>(byte)] =
        wcwidth(static_cast<wchar_t>(Cp437Glyph(static_cast<std::uint8_t>(byte)))) == 1;
  }
  for (std::size_t i = 0; i < text_glyph_ok_.size(); ++i)
    text_glyph_ok_[i] = wcwidth(static_cast<wchar_t>(TextGlyph(charset_, i))) == 1;
  SetUpColours();
  // Until it has once given the terminal back and taken it again, the
  // terminal library sends each cursor move as it goes, some twenty writes
  // for one screen. Given back and taken again here, before anything is
  // drawn, it sends each update in one write.
  endwin();
  doupdate();
  // A terminal with a meta mode (xterm) may send Alt with a key as the
  // key's character with the eighth bit set, Alt-X as an ø that no one can
  // tell from a typed one: its setting as it was is kept, and it is asked
  // to send Esc and the key. Sent after the library's own output, which it
  // has flushed.
  if (StringCapability("smm") != nullptr) SendText(KeepAndSetMetaSendsEscape);
}

TerminalConsole::~TerminalConsole() {
  Restore();
  delscreen(terminal_);
}

void TerminalConsole::SetUpColours() {
  if (!has_colors() || start_color() == ERR) return;
  if (COLORS >= 16 && COLOR_PAIRS > PairCount(ColourDepth::Sixteen)) {
    depth_ = ColourDepth::Sixteen;
  } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
    depth_ = ColourDepth::Eight;
  }
}

// Worked out, and its colour pair set up, when a cell is first drawn in
// it: a screen uses a dozen of the 256, and setting up each pair costs the
// terminal library a search of its own.
const TerminalConsole::CellLook& TerminalConsole::LookOf(std::uint8_t attribute) {
  CellLook& look = looks_[attribute];
  if (look.Known) return look;
  const CellStyle style = StyleFor(attribute, depth_);
  if (style.Pair != 0) init_pair(style.Pair, style.Foreground, style.Background);
  look.Video = (style.Bold ? A_BOLD : A_NORMAL) | (style.Blink ? A_BLINK : A_NORMAL) |
               (style.Reverse ? A_REVERSE : A_NORMAL);
  look.Pair = style.Pair;
  look.Known = true;
  return look;
}

void TerminalConsole::Restore() {
  if (restored_) return;
  restored_ = true;
  terminal_taken = false;
  set_term(terminal_);
  if (!gone_) {
    if (underline_cursor_) SendText(StringCapability("Se"));
    if (StringCapability("smm") != nullptr) SendText(RestoreMetaSendsEscape);
    curs_set(1);
  }
  endwin();
}

bool TerminalConsole::TerminalGone() const { return gone_ || HungUp(); }

bool TerminalConsole::Closing() const { return restored_ || gone_ || QuitSignalled(); }

bool TerminalConsole::KeyboardGone() const { return Closing(); }

bool TerminalConsole::TooSmall() const {
  return getmaxy(stdscr) < LeastRows || getmaxx(stdscr) < ScreenColumns;
}

// With a row fewer than the screen has, the row left out is one that
// holds a single cell repeated, so that nothing to read is lost: the top
// row of shade of the main screen and its popups, else the last row (blank
// below the save failure screen's text).
int TerminalConsole::SparedRow() const {
  if (getmaxy(stdscr) >= ScreenRows) return 0;
  const auto first = wanted_.begin();
  const auto rowEnd = first + 2 * ScreenColumns;
  for (auto cell = first + 2; cell != rowEnd; cell += 2) {
    if (cell[0] != first[0] || cell[1] != first[1]) return ScreenRows;
  }
  return 1;
}

// The terminal's line (from 0) that shows a row of the cells.
int TerminalConsole::TerminalLine(int row) const {
  return row - 1 - (spared_row_ != 0 && row > spared_row_ ? 1 : 0);
}

// The terminal library learns of a new size only when it reads the resize
// among the keys, after the keys typed before it; the window itself says
// at once whether the keys were typed at a readable screen.
bool TerminalConsole::WindowTooSmall() const {
  winsize size{};
  if (ioctl(output_descriptor_, TIOCGWINSZ, &size) != 0 || size.ws_row == 0) return TooSmall();
  return size.ws_row < LeastRows || size.ws_col < ScreenColumns;
}

void TerminalConsole::Show(const ScreenCells& cells, const FileTextCells& fileText,
                           const CursorState& cursor) {
  wanted_ = cells;
  wanted_file_text_ = fileText;
  wanted_cursor_ = cursor;
  has_wanted_ = true;
  painted_ = false;
  if (restored_ || gone_) return;
  // Keys typed already change the screen again at once: a burst of them is
  // drawn as the screen after its last key.
  TakeTypedAhead();
  if (keys_.empty() && !gone_) Paint();
}

void TerminalConsole::PaintIfBehind() {
  if (has_wanted_ && !painted_ && !restored_ && !gone_) Paint();
}

void TerminalConsole::Paint() {
  painted_ = true;
  if (TooSmall()) {
    if (!notice_shown_) ShowSizeNotice();
    return;
  }
  notice_shown_ = false;
  if (const int spared = SparedRow(); spared != spared_row_) {
    spared_row_ = spared;
    shown_valid_ = false;
    werase(stdscr);
  }
  for (int row = 1; row <= ScreenRows; ++row) {
    if (row == spared_row_) continue;
    for (int column = 1; column <= ScreenColumns; ++column) {
      std::size_t at = CellOffset(column, row);
      const bool fileText = wanted_file_text_[at / 2];
      if (shown_valid_ && shown_[at] == wanted_[at] && shown_[at + 1] == wanted_[at + 1] &&
          shown_file_text_[at / 2] == fileText) {
        continue;
      }
      PaintCell(column, row, wanted_[at], wanted_[at + 1], fileText);
    }
  }
  shown_ = wanted_;
  shown_file_text_ = wanted_file_text_;
  shown_valid_ = true;
  PaintCursor();
  wnoutrefresh(stdscr);
  doupdate();
  ShapeCursor();
}

// The file's text from byte 128 up is shown in its charset, everything
// else as code page 437.
void TerminalConsole::PaintCell(int column, int row, std::uint8_t character, std::uint8_t attribute,
                                bool fileText) {
  const CellLook& look = LookOf(attribute);
  const attr_t video = look.Video;
  const bool inCharset = fileText && character >= 0x80;
  const std::size_t upper = character & 0x7Fu;
  if (utf8_ && (inCharset ? text_glyph_ok_[upper] : wide_glyph_ok_[character])) {
    const char32_t shown = inCharset ? TextGlyph(charset_, upper) : Cp437Glyph(character);
    wchar_t glyph[2] = {static_cast<wchar_t>(shown), L'\0'};
    cchar_t cell;
    setcchar(&cell, glyph, video, look.Pair, nullptr);
    mvwadd_wch(stdscr, TerminalLine(row), column - 1, &cell);
    return;
  }
  GlyphFallback fallback = Cp437Fallback(inCharset ? charset_.LookAlikes[upper] : character);
  chtype glyph = fallback.AlternateSet != 0
                     ? NCURSES_ACS(fallback.AlternateSet)
                     : static_cast<chtype>(static_cast<unsigned char>(fallback.Ascii));
  // The last cell of the screen cannot be written without the terminal
  // scrolling; the library reports that, but the cell is put all the same.
  mvwaddch(stdscr, TerminalLine(row), column - 1, glyph | video | COLOR_PAIR(look.Pair));
}

void TerminalConsole::PaintCursor() {
  SetCursorShown(wanted_cursor_.Visible && wanted_cursor_.Row != spared_row_);
  wmove(stdscr, TerminalLine(wanted_cursor_.Row), wanted_cursor_.Column - 1);
}

void TerminalConsole::SendText(const char* text) const {
  if (text == nullptr) return;
  std::fputs(text, output_);
  std::fflush(output_);
}

void TerminalConsole::SetCursorShown(bool visible) {
  if (cursor_shown_ == static_cast<int>(visible)) return;
  curs_set(visible ? 1 : 0);
  cursor_shown_ = static_cast<int>(visible);
}

// The PC's cursor is a blinking underline; terminals that can set the
// cursor's shape (Ss) get one, the others show their usual cursor. Sent
// after the library's own output, which it has flushed.
void TerminalConsole::ShapeCursor() {
  if (underline_cursor_ || !wanted_cursor_.Visible) return;
  if (const char* shape = StringCapability("Ss")) {
    SendText(tiparm(shape, BlinkingUnderline));
    underline_cursor_ = true;
  }
}

void TerminalConsole::ShowSizeNotice() {
  werase(stdscr);
  SetCursorShown(false);
  int rows = getmaxy(stdscr);
  int width = getmaxx(stdscr);
  for (int line = 0; line < static_cast<int>(SizeNotice.size()) && line < rows; ++line) {
    std::string_view text = SizeNotice[static_cast<std::size_t>(line)];
    mvwaddnstr(stdscr, line, 0, text.data(), std::min(static_cast<int>(text.size()), width));
  }
  wnoutrefresh(stdscr);
  doupdate();
  notice_shown_ = true;
  shown_valid_ = false;
}

// After a resize the whole screen is drawn again from the cells: the
// terminal may have kept, cut or moved any part of what it showed.
void TerminalConsole::Resized() {
  werase(stdscr);
  clearok(curscr, TRUE);
  shown_valid_ = false;
  notice_shown_ = false;
  if (has_wanted_) {
    Paint();
  } else {
    wnoutrefresh(stdscr);
    doupdate();
  }
}

void TerminalConsole::Beep() {
  if (!Closing()) beep();
}

// The terminal's bytes are read one at a time and put together into
// characters here: the library's own reading of characters loses the rest
// of a burst at a byte that is no character of the locale.
TerminalConsole::Input TerminalConsole::NextInput(int timeoutMilliseconds, int& value) {
  int got = wgetch(stdscr);
  if (got == ERR) {
    // Nothing the library holds: wait on the terminal itself.
    pollfd ready{input_descriptor_, POLLIN, 0};
    int count = poll(&ready, 1, timeoutMilliseconds);
    if (count <= 0) return Input::Nothing;  // timeout, or a signal came
    if ((ready.revents & POLLIN) == 0) {
      gone_ = true;  // hung up, or closed
      return Input::Nothing;
    }
    got = wgetch(stdscr);
    if (got == ERR) {
      if (++failed_reads_ >= FailedReadsOfDeadTerminal) gone_ = true;
      return Input::Nothing;
    }
  }
  failed_reads_ = 0;
  value = got;
  if (got == KEY_RESIZE) return Input::Resize;
  return got >= KEY_MIN ? Input::KeyCode : Input::Byte;
}

// Reads what the terminal sends within `longest` and queues the keys it
// makes; an Esc that nothing followed within the wait is the Esc key.
void TerminalConsole::TakeInput(std::chrono::milliseconds longest) {
  int wait = static_cast<int>(std::min<long>(longest.count(), KeyboardPoll));
  const bool inEscape = decoder_.InEscape();
  if (inEscape) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(escape_ends_ -
                                                             std::chrono::steady_clock::now());
    wait = std::clamp(static_cast<int>(left.count()), 0, wait);
  }
  int value = 0;
  Input input = NextInput(wait, value);
  if (input != Input::Nothing) {
    Take(input, value);
  } else if (inEscape && std::chrono::steady_clock::now() >= escape_ends_) {
    Queue(decoder_.Pause());
  } else if (wait > 0) {
    characters_.Pause();
  }
}

// Queues the keys of everything the terminal has sent so far, without
// waiting; an Esc at the end stays with the decoder until a wait decides.
void TerminalConsole::TakeTypedAhead() {
  int value = 0;
  for (Input input = NextInput(0, value); input != Input::Nothing; input = NextInput(0, value))
    Take(input, value);
}

void TerminalConsole::Take(Input input, int value) {
  switch (input) {
    case Input::Nothing: break;
    case Input::Resize: Resized(); break;
    case Input::KeyCode: Queue(decoder_.KeyCode(value)); break;
    case Input::Byte:
      for (char32_t character : characters_.Take(static_cast<unsigned char>(value)))
        TakeCharacter(character);
      break;
  }
}

// An Esc that begins an escape waits from now for the key after it.
void TerminalConsole::TakeCharacter(char32_t character) {
  const bool inEscape = decoder_.InEscape();
  Queue(decoder_.Character(character));
  if (decoder_.TypedStandIn()) Beep();
  if (!inEscape && decoder_.InEscape())
    escape_ends_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(escape_wait_);
}

// Keys typed while the window is too small are dropped, since the person
// typing them cannot see the screen, but for Alt-X, which the notice
// offers.
void TerminalConsole::Queue(const std::vector<KeyPress>& keys) {
  if (keys.empty()) return;
  if (WindowTooSmall()) {
    if (std::find(keys.begin(), keys.end(), KeyPress::Extended(ScanAltX)) != keys.end())
      end_asked_ = true;
    return;
  }
  keys_.insert(keys_.end(), keys.begin(), keys.end());
}

std::optional<KeyPress> TerminalConsole::ReadKey() {
  while (!Closing()) {
    if (end_asked_) {
      end_asked_ = false;
      return std::nullopt;
    }
    if (!keys_.empty() && !TooSmall()) {
      KeyPress key = keys_.front();
      keys_.pop_front();
      return key;
    }
    PaintIfBehind();
    TakeInput(std::chrono::milliseconds(KeyboardPoll));
  }
  return std::nullopt;
}

void TerminalConsole::Delay(int milliseconds) {
  PaintIfBehind();
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (!Closing()) {
    auto left =
        std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    TakeInput(left);
  }
}

}  // namespace tellora::textmode
