/*
 * Checks the help screen through the keyboard loop: the tests queue keys, let Run() use them up
 * and then look at the screen and the program state. When the keys run out while the help is open
 * it stays drawn, which is how the golden picture is caught. PrintTo() only makes failure messages
 * readable.
 */
#include "textmode/program/help_screen.h"

#include <gtest/gtest.h>

#include "textmode/program/tests/program_fixture.h"
#include "textmode/program/tests/screen_dump.h"
#include "textmode/screen/keys.h"

namespace tellora::textmode {

// A key by the name on its keycap; static, so that each test file may print keys its own way.
static void PrintTo(const KeyPress& key, std::ostream* out) {
  // A character of 0 marks an extended key, which is told apart by its scan code alone.
  if (key.Character == 0) {
    switch (key.ScanCode) {
      case ScanAltX: *out << "AltX"; return;
      case ScanF1: *out << "F1"; return;
      case ScanF10: *out << "F10"; return;
      case ScanHome: *out << "Home"; return;
      case ScanUp: *out << "Up"; return;
      case ScanPgUp: *out << "PgUp"; return;
      case ScanEnd: *out << "End"; return;
      case ScanDown: *out << "Down"; return;
      case ScanPgDn: *out << "PgDn"; return;
      case ScanIns: *out << "Ins"; return;
      case ScanDel: *out << "Del"; return;
      default: *out << "ScanCode" << int{key.ScanCode}; return;
    }
  }
  switch (key.Character) {
    case KeyBackspace: *out << "Backspace"; return;
    case KeyTab: *out << "Tab"; return;
    case KeyEnter: *out << "Enter"; return;
    case KeyEsc: *out << "Esc"; return;
    default:
      // A blank (0x20) falls outside this range and prints as Character32, since a bare blank
      // would be invisible in a message.
      if (key.Character > 0x20 && key.Character < 0x7f) {
        *out << key.Character;
      } else {
        *out << "Character" << int{key.Character};
      }
  }
}

}  // namespace tellora::textmode

namespace tellora::textmode::testing {
namespace {

using HelpScreenTest = ProgramTest;

TEST_F(HelpScreenTest, HelpGolden) {
  Start(SampleDirectory());
  Extended(ScanF1);
  Run();
  ExpectScreenMatchesGolden(screen, "help");
  EXPECT_FALSE(console.ShownCursor().Visible);
}

// Any key closes the help screen and nothing of it reaches the main screen.
class HelpClosingKeyTest : public ProgramTest, public ::testing::WithParamInterface<KeyPress> {};

TEST_P(HelpClosingKeyTest, ClosesAndPutsTheScreenBack) {
  Start(NumberedPersons(20));
  Extended(ScanDown);
  Run();
  // Taken with person 2 highlighted, so that a closing key that leaked would show: Down would move
  // on to person 3, Tab would leave the name list and F1 would draw the help again.
  ScreenCells before = screen.Cells();
  Extended(ScanF1);
  console.Press(GetParam());
  Run();
  EXPECT_EQ(screen.Cells(), before);
  EXPECT_EQ(State().Selected, 2);
  EXPECT_EQ(State().ActiveField, ScreenField::NameList);
  EXPECT_EQ(console.Beeps(), 0);
  EXPECT_EQ(console.KeysLeft(), 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, HelpClosingKeyTest,
                         ::testing::Values(KeyPress::Char(13), KeyPress::Char(27),
                                           KeyPress::Char('z'), KeyPress::Char(9),
                                           KeyPress::Extended(ScanF1), KeyPress::Extended(ScanDown),
                                           KeyPress::Extended(ScanAltX)));

TEST_F(HelpScreenTest, OpensFromAFieldAndTypesNothingIntoIt) {
  Start(SampleDirectory());
  // Two tabs lead from the name list over the address to the phone field; the 5 then closes the
  // help instead of ending up in the number.
  console.Type("\t\t");
  Extended(ScanF1);
  console.Type("5");
  Run();
  EXPECT_EQ(State().ActiveField, ScreenField::Phone);
  EXPECT_EQ(PersonAt(1).Phone, "(020) 7946-0018");
}

TEST_F(HelpScreenTest, OpensWithAnEmptyDirectory) {
  Start({});
  Extended(ScanF1);
  Run();
  EXPECT_EQ(screen.CharacterAt(32, 3), 'T');
}

}  // namespace
}  // namespace tellora::textmode::testing
