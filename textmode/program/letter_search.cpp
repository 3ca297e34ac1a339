#include "textmode/program/letter_search.h"

#include <string>

#include "core/person.h"
#include "textmode/program/navigation.h"
#include "textmode/program/popup_box.h"

namespace tellora::textmode {

namespace {

constexpr int NotFoundLeft = 30, NotFoundTop = 11, NotFoundRight = 49, NotFoundBottom = 13;
constexpr std::string_view NotFoundText = "** NONE FOUND **";
constexpr int NotFoundMilliseconds = 3000;

// The upper-cased first character of the person's sort field; an empty
// field counts as a blank, below every letter.
int TestCharacter(const ProgramState& state, int i) {
  const Person& person = state.Directory[i];
  const std::string& field = state.SortBySurname() ? person.Surname : person.FirstNames;
  if (field.empty()) return ' ';
  return UpperCaseAscii(static_cast<unsigned char>(field.front()));
}

// The binary search of the sorted directory, then the step back to the
// first person of the run; 0 when no person qualifies.
int FindFirstWithLetter(const ProgramState& state, int letter) {
  int lo = 1, hi = state.Count(), prev = 0;
  if (TestCharacter(state, lo) == letter) hi = lo;
  if (TestCharacter(state, hi) == letter) lo = hi;
  for (;;) {
    int mid = lo + (hi - lo) / 2;
    if (mid == prev) return 0;
    prev = mid;
    int test = TestCharacter(state, mid);
    if (test > letter) {
      hi = mid;
    } else if (test < letter) {
      lo = mid;
    } else {
      while (prev > 1 && TestCharacter(state, prev - 1) == letter) --prev;
      return prev;
    }
  }
}

}  // namespace

void ShowNotFound(TextScreen& screen) {
  screen.SaveScreen();
  SetColours(screen, White, Red);
  screen.WriteChar(7);
  DrawFrame(screen, NotFoundLeft, NotFoundTop, NotFoundRight, NotFoundBottom, SingleLines);
  screen.GoTo(NotFoundLeft + 2, NotFoundTop + 1);
  screen.SetForeground(White + Blinking);
  screen.WriteText(NotFoundText);
  screen.Delay(NotFoundMilliseconds);
  screen.RestoreScreen();
}

void LetterSearch(Program& program, int ch) {
  ProgramState& state = program.State;
  int found = FindFirstWithLetter(state, UpperCaseAscii(ch));
  if (found == 0)
    ShowNotFound(program.Screen);
  else
    state.Selected = found;
  BringIntoView(state);
}

}  // namespace tellora::textmode
