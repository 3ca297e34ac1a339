#include "textmode/program/main_screen.h"

#include "textmode/program/popup_box.h"

namespace tellora::textmode {

namespace {

// The rectangles of the main screen that the clears blank.
constexpr TextArea ListPane = {5, 4, 34, 13};
constexpr TextArea AddressArea = {37, 4, 76, 7};
constexpr TextArea PhoneArea = {37, 10, 76, 10};
constexpr TextArea EMailArea = {37, 13, 76, 13};
constexpr TextArea CommentsArea = {5, 16, 76, 22};

// Rows 1 to 24 are all shade; row 25 is the hint line.
constexpr int ShadeCells = 80 * 24;
constexpr int HintRow = 25;
constexpr int HintSeparatorColumn = 40;
constexpr PlacedText HintTexts[] = {
    {7, HintRow, "- help on using Tellora"},
    {47, HintRow, "- open the main menu"},
};
constexpr PlacedText HintKeyNames[] = {
    {3, HintRow, "F1"},
    {43, HintRow, "F10"},
};

constexpr int FrameLeft = 3, FrameTop = 2, FrameRight = 78, FrameBottom = 23;

// Each label is followed at once by the clear of its area.
struct Label {
  PlacedText Text;
  void (*Clear)(TextScreen&);
};
constexpr Label Labels[] = {
    {{6, 3, "Name"}, ClearListPane},           {{38, 3, "Address"}, ClearAddressArea},
    {{38, 9, "Phone Number"}, ClearPhoneArea}, {{38, 12, "E-Mail Address"}, ClearEMailArea},
    {{6, 15, "Comments"}, ClearCommentsArea},
};

void ClearArea(TextScreen& screen, const TextArea& area) {
  SetColours(screen, LightGrey, Black);
  for (int row = area.FirstRow; row <= area.LastRow; ++row) {
    screen.GoTo(area.FirstColumn, row);
    WriteRepeated(screen, ' ', area.LastColumn - area.FirstColumn + 1);
  }
}

void DrawHintLine(TextScreen& screen) {
  screen.GoTo(1, HintRow);
  SetColours(screen, Black, LightGrey);
  screen.ClearToEndOfLine();
  screen.GoTo(HintSeparatorColumn, HintRow);
  screen.WriteChar(SingleVertical);
  WriteAll(screen, HintTexts);
  screen.SetForeground(Red);
  WriteAll(screen, HintKeyNames);
}

void DrawMainFrame(TextScreen& screen) {
  SetColours(screen, Cyan, Blue);
  DrawFrame(screen, FrameLeft, FrameTop, FrameRight, FrameBottom, DoubleLinesSingleDivider);
}

}  // namespace

void ClearListPane(TextScreen& screen) { ClearArea(screen, ListPane); }
void ClearAddressArea(TextScreen& screen) { ClearArea(screen, AddressArea); }
void ClearPhoneArea(TextScreen& screen) { ClearArea(screen, PhoneArea); }
void ClearEMailArea(TextScreen& screen) { ClearArea(screen, EMailArea); }
void ClearCommentsArea(TextScreen& screen) { ClearArea(screen, CommentsArea); }

void DrawMainScreen(TextScreen& screen) {
  screen.SetBackground(Black);
  screen.ClearScreen();
  screen.GoTo(1, 1);
  SetColours(screen, Blue, LightGrey);
  // 1920 shade cells end exactly at (1, 25), so nothing scrolls.
  WriteRepeated(screen, LightShade, ShadeCells);
  DrawHintLine(screen);
  DrawMainFrame(screen);
  for (const Label& label : Labels) {
    SetColours(screen, Yellow, Blue);
    WriteAt(screen, label.Text);
    label.Clear(screen);
  }
}

}  // namespace tellora::textmode
