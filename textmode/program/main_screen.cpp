/*
 * Draws the fixed parts of the main screen and blanks its areas, from the positions in the layout
 * header. DrawMainScreen() works from back to front: shade, hint line, frame, then each label with
 * its empty area, so a later step overwrites the cells of an earlier one. The area clears also
 * serve ShowList(), which calls them before it draws another person.
 */
#include "textmode/program/main_screen.h"

#include "textmode/program/main_screen_layout.h"
#include "textmode/program/popup_box.h"

namespace tellora::textmode {

namespace {

// Each label is followed at once by the clear of its area.
struct Label {
  PlacedText Text;
  void (*Clear)(TextScreen&);
};
constexpr Label Labels[] = {
    {ListLabel, ClearListPane},
    {AddressPlace.Label, ClearAddressArea},
    {PhonePlace.Label, ClearPhoneArea},
    {EMailPlace.Label, ClearEMailArea},
    {CommentsPlace.Label, ClearCommentsArea},
};

void ClearArea(TextScreen& screen, const TextArea& area) {
  SetColours(screen, LightGrey, Black);
  for (int row = area.FirstRow; row <= area.LastRow; ++row) {
    screen.GoTo(area.FirstColumn, row);
    // Both end columns count: the address area, 37 to 76, takes 40 blanks a row. The colours stay
    // light grey on black afterwards, so callers must set their own.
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
  // Only the foreground changes, so the key names keep the light grey of the line behind them.
  screen.SetForeground(Red);
  WriteAll(screen, HintKeyNames);
}

void DrawMainFrame(TextScreen& screen) {
  SetColours(screen, Cyan, Blue);
  DrawFrame(screen, MainFrame.FirstColumn, MainFrame.FirstRow, MainFrame.LastColumn,
            MainFrame.LastRow, DoubleLinesSingleDivider);
}

}  // namespace

void ClearListPane(TextScreen& screen) { ClearArea(screen, ListPane); }
void ClearAddressArea(TextScreen& screen) { ClearArea(screen, AddressPlace.Area); }
void ClearPhoneArea(TextScreen& screen) { ClearArea(screen, PhonePlace.Area); }
void ClearEMailArea(TextScreen& screen) { ClearArea(screen, EMailPlace.Area); }
void ClearCommentsArea(TextScreen& screen) { ClearArea(screen, CommentsPlace.Area); }

void WriteStoredText(TextScreen& screen, std::string_view text) {
  for (char c : text) {
    auto byte = static_cast<std::uint8_t>(c);
    // A CR in a name would otherwise move the cursor and spoil the row; as a blank it takes one
    // cell like any other byte.
    screen.WriteFileChar(DrawnAsBlank(byte) ? ' ' : byte);
  }
}

void DrawMainScreen(TextScreen& screen) {
  screen.SetBackground(Black);
  screen.ClearScreen();
  screen.GoTo(1, 1);
  SetColours(screen, Blue, LightGrey);
  // The shade cells end exactly at (1, 25), so nothing scrolls.
  WriteRepeated(screen, LightShade, ScreenColumns * ShadeRows);
  DrawHintLine(screen);
  DrawMainFrame(screen);
  for (const Label& label : Labels) {
    // Set again for each label, since the clear before it left light grey on black.
    SetColours(screen, Yellow, Blue);
    WriteAt(screen, label.Text);
    label.Clear(screen);
  }
}

}  // namespace tellora::textmode
