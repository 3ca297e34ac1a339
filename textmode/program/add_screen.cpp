#include "textmode/program/add_screen.h"

#include <new>
#include <string>

#include "core/directory.h"
#include "textmode/program/popup_box.h"
#include "textmode/screen/keys.h"

namespace tellora::textmode {

namespace {

constexpr BoxShape AddBox = {
    20, 9, 61, 18, SingleLines, White, LightGrey, {35, 10, "ADD PERSON"}, 11,
};

constexpr PlacedText LimitLines[] = {
    {27, 13, "No room for any more people"},
    {27, 14, "There is a limit of "},
};

constexpr PlacedText NameLabels[] = {
    {23, 13, "First Names:"},
    {23, 15, "Surname:"},
};

constexpr int InputLeft = 25, InputWidth = 32, NameColumn = 26;
constexpr int FirstNamesRow = 14, SurnameRow = 16;

void DrawLimitMessage(TextScreen& screen) {
  WriteAll(screen, LimitLines);
  screen.WriteText(std::to_string(DirectoryCapacity));
}

void DrawInputs(TextScreen& screen) {
  WriteAll(screen, NameLabels);
  SetColours(screen, White, Black);
  for (int row : {FirstNamesRow, SurnameRow}) {
    screen.GoTo(InputLeft, row);
    WriteRepeated(screen, ' ', InputWidth);
  }
}

// One name input: typing and Backspace until Enter, echoing after every key.
void ReadName(TextScreen& screen, std::string& name, int row) {
  screen.GoTo(NameColumn, row);
  int ch = 0;
  do {
    ch = ReadCharacterKey(screen);
    if (IsNameCharacter(ch) && name.size() < NameCapacity) {
      name += static_cast<char>(ch);
    } else if (ch == KeyBackspace && !name.empty()) {
      name.pop_back();
    }
    SetColours(screen, White, Black);
    screen.GoTo(NameColumn, row);
    screen.WriteText(name);
    screen.WriteChar(' ');
    screen.GoTo(screen.CursorColumn() - 1, row);
  } while (ch != KeyEnter);
}

void ReadNames(TextScreen& screen, Person& person) {
  do {
    ReadName(screen, person.FirstNames, FirstNamesRow);
    ReadName(screen, person.Surname, SurnameRow);
  } while (person.FirstNames.empty() && person.Surname.empty());
}

void FinishAdd(ProgramState& state) {
  state.SortOrder.SortAgain(state.Directory.Table());
  state.LastDrawn = -1;
  if (state.Selected == 0) state.Selected = 1;
}

// The new person is appended only through the directory, which either adds
// it whole or, when no memory is left, stays as it was.
bool AppendEmptyPerson(NumberedDirectory& directory) {
  try {
    return directory.Append(Person{});
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace

bool IsNameCharacter(int ch) {
  return ch == ' ' || ch == '"' || ch == '\'' || ch == '-' || (ch >= 'A' && ch <= 'Z') ||
         (ch >= 'a' && ch <= 'z');
}

void AddPerson(Program& program) {
  ProgramState& state = program.State;
  TextScreen& screen = program.Screen;
  // Takes the main menu away when run from it (the popups' buffer: navigation.cpp).
  screen.RestoreScreen();
  DrawBox(screen, AddBox);
  screen.SetForeground(Black);
  if (state.Directory.IsFull()) {
    DrawLimitMessage(screen);
    screen.Delay(DirectoryFullMilliseconds);
    return;
  }
  DrawInputs(screen);
  if (!AppendEmptyPerson(state.Directory)) return;
  Person& person = state.Directory[state.Count()];
  screen.SetCursorVisible(true);
  try {
    ReadNames(screen, person);
  } catch (const KeyboardClosed&) {
    // The program saves and ends now: a person still without a name is
    // taken out again, one with a name is kept in order.
    if (person.FirstNames.empty() && person.Surname.empty())
      state.Directory.Remove(state.Count());
    else
      FinishAdd(state);
    throw;
  }
  screen.SetCursorVisible(false);
  FinishAdd(state);
}

}  // namespace tellora::textmode
