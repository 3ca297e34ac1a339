#pragma once

#include <array>
#include <chrono>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "textmode/screen/console.h"
#include "textmode/screen/text_charset.h"
#include "textmode/terminal/cell_style.h"
#include "textmode/terminal/key_decoder.h"
#include "textmode/terminal/locale_characters.h"

struct screen;  // the terminal library's SCREEN

namespace tellora::textmode {

// How long an Esc waits for a key that makes it Alt with that key, when
// $ESCDELAY (milliseconds, as the terminal library reads it) says nothing.
inline constexpr int DefaultEscapeDelay = 300;

class TerminalConsole;

// What opening the terminal gave: the console, or why there is none.
struct OpenedTerminal {
  std::unique_ptr<TerminalConsole> Console;
  std::string Problem;
};

// The text screen shown in a real terminal through ncursesw: the cells at
// the top left, code page 437 as Unicode glyphs (or line-drawing and ASCII
// look-alikes outside a UTF-8 locale) and the file's own text in its
// charset, the PC's colours, blink and cursor. A typed character the
// file's charset lacks is typed as its closest letter or '?', with a beep.
// Only the cells that changed since the last Show() are sent, each update
// in one write, and not while keys typed ahead are waiting: a burst of keys
// shows the screen after its last one. A terminal of 24 rows leaves out a
// row that holds one cell repeated, the top row of shade before the
// bottom one. A smaller terminal shows a notice until it is made large
// enough, and reads only Alt-X there, which ends the program as closing
// the window does.
class TerminalConsole : public Console {
 public:
  // Open() takes over the terminal on these streams, of the given type (or
  // $TERM), for the file's text in `charset`; none, and why, when the
  // terminal is unknown or cannot move its cursor, and then the terminal is
  // left untouched.
  static OpenedTerminal Open(TextCharset charset, std::FILE* output = stdout,
                             std::FILE* input = stdin, const char* terminalType = nullptr);
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  void Show(const ScreenCells& cells, const FileTextCells& fileText,
            const CursorState& cursor) override;
  void Beep() override;
  // ReadKey() gives nothing once a hang-up or terminate signal has come or
  // the terminal has gone.
  std::optional<KeyPress> ReadKey() override;
  bool KeyboardGone() const override;
  void Delay(int milliseconds) override;

  // Restore() gives the terminal back as it was before Open(); nothing is
  // shown afterwards. The destructor does it too.
  void Restore();
  // TerminalGone() is true when the terminal hung up (a read found it
  // closed, or the hang-up signal came) or stopped reading.
  bool TerminalGone() const;

 private:
  TerminalConsole(screen* terminal, TextCharset charset, std::FILE* output, std::FILE* input);

  enum class Input { Nothing, Byte, KeyCode, Resize };
  // How the cells of one attribute byte are drawn: the terminal library's
  // video attributes and colour pair.
  struct CellLook {
    unsigned int Video = 0;
    short Pair = 0;
    bool Known = false;
  };
  const CellLook& LookOf(std::uint8_t attribute);
  bool Closing() const;
  bool TooSmall() const;
  bool WindowTooSmall() const;
  int SparedRow() const;
  int TerminalLine(int row) const;
  void SetUpColours();
  void Paint();
  void PaintIfBehind();
  void PaintCell(int column, int row, std::uint8_t character, std::uint8_t attribute,
                 bool fileText);
  void PaintCursor();
  void ShowSizeNotice();
  void Resized();
  // SendText() sends a terminal's string, if there is one, at once.
  void SendText(const char* text) const;
  void SetCursorShown(bool visible);
  void ShapeCursor();
  Input NextInput(int timeoutMilliseconds, int& value);
  void TakeInput(std::chrono::milliseconds longest);
  void TakeTypedAhead();
  void Take(Input input, int value);
  void TakeCharacter(char32_t character);
  void Queue(const std::vector<KeyPress>& keys);

  screen* terminal_;
  std::FILE* output_;
  int output_descriptor_;
  int input_descriptor_;
  bool utf8_ = false;
  ColourDepth depth_ = ColourDepth::None;
  std::array<CellLook, 256> looks_{};
  TextCharset charset_;
  std::array<bool, 256> wide_glyph_ok_{};
  std::array<bool, 128> text_glyph_ok_{};  // of the file's text from byte 128 up
  LocaleCharacters characters_;
  KeyDecoder decoder_;
  int escape_wait_ = DefaultEscapeDelay;
  std::chrono::steady_clock::time_point escape_ends_;  // of the escape the decoder holds
  std::deque<KeyPress> keys_;
  bool end_asked_ = false;  // Alt-X on the size notice, not yet read
  ScreenCells wanted_{};
  FileTextCells wanted_file_text_;
  CursorState wanted_cursor_;
  bool has_wanted_ = false;
  bool painted_ = false;  // the wanted cells are what the terminal shows
  ScreenCells shown_{};
  FileTextCells shown_file_text_;
  bool shown_valid_ = false;
  int spared_row_ = 0;  // the row of the cells left out of what is shown, or 0
  bool notice_shown_ = false;
  int cursor_shown_ = -1;  // unknown
  bool underline_cursor_ = false;
  int failed_reads_ = 0;
  bool gone_ = false;
  bool restored_ = false;
};

}  // namespace tellora::textmode
