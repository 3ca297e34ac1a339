/*
 * Shows the key summary in a box and holds it until a key is pressed. ShowHelp() neither saves nor
 * restores what the box covers: CommandKey() does both around the call. It changes no program
 * state, so the list needs no redraw afterwards.
 */
#include "textmode/program/help_screen.h"

#include "textmode/program/popup_box.h"

namespace tellora::textmode {

namespace {

constexpr BoxShape HelpBox = {
    10, 2, 69, 23, DoubleLinesSingleDivider, Yellow, Blue, {32, 3, "TELLORA HELP"}, 4,
};

constexpr PlacedText HelpLines[] = {
    {15, 6, "TAB       Moves the cursor to the next field."},
    {15, 7, "INSERT    Adds a new person to the list."},
    {15, 8, "DELETE    Removes the currently highlighted person."},
    {15, 9, "HOME      Moves the highlight to the top of the list."},
    {15, 10, "END       Moves the highlight to the end of the list."},
    {15, 11, "UP/DOWN   Moves the highlight up/down one person."},
    {15, 12, "PGUP/PGDN Moves the highlight up/down one page."},
    {15, 13, "F10       Opens the main menu."},
    {15, 14, "ALT-X     Quits the program and saves."},
    {15, 16, "When inside the name list field, pressing a letter"},
    {15, 17, "will search for the section of people having it as"},
    {15, 18, "the first letter of either their surname or first"},
    {15, 19, "name, depending upon the sort order."},
    {34, 21, "Press ENTER"},
};

}  // namespace

void ShowHelp(Program& program) {
  TextScreen& screen = program.Screen;
  DrawBox(screen, HelpBox);
  WriteAll(screen, HelpLines);
  // An extended key arrives as 0 and then its scan code. Without the second read the code would
  // stay queued and be taken for a key of its own.
  if (screen.ReadKey() == 0) screen.ReadKey();
}

}  // namespace tellora::textmode
