/*
 * Tests typing in the address, telephone, e-mail and comments fields: which characters each takes,
 * where its text is full, and what the screen shows of it. The edit rules are a table of cases run
 * by one parameterized test, while the FieldScreenTest tests follow the cursor, the cells and the
 * active field. Start() puts up a directory with the keys in the name list, so a test first types
 * as many Tabs as its field is away. Run() works through the queued keys, and a later Run() goes
 * on from the state the earlier one left.
 */
#include "textmode/program/field_editor.h"

#include <gtest/gtest.h>

#include "textmode/program/detail_fields.h"
#include "textmode/program/main_screen_layout.h"
#include "textmode/program/tests/program_fixture.h"
#include "textmode/program/tests/screen_dump.h"
#include "textmode/screen/keys.h"

namespace tellora::textmode::testing {
namespace {

std::string Times(int n, char c) { return std::string(static_cast<std::size_t>(n), c); }
// Lines of `width` letters joined by CR LF.
std::string Lines(int lines, int width) {
  std::string text;
  // The break goes before each line but the first, so the text has no break at its end: Lines(2,
  // 3) is "aaa\r\nbbb".
  for (int i = 0; i < lines; ++i) text += (i > 0 ? "\r\n" : "") + Times(width, 'a' + i);
  return text;
}

// Four lines that fit the comments area, 252 characters in all.
const std::string Comments252 = Lines(3, 70) + "\r\n" + Times(36, 'z');

// (field, text before, keys typed in it, text after).
struct EditCase {
  // Becomes part of the test's name, so it has to be unique and made of letters, digits or
  // underscores.
  const char* Name;
  tellora::Field Edited;
  // Put into the person directly and not typed, so it may be longer than the field would take from
  // the keyboard.
  std::string Before;
  std::string Keys;
  std::string After;
};

// Found by the test library when it prints a case, which then appears under its name and not as
// raw bytes.
void PrintTo(const EditCase& edit, std::ostream* out) { *out << edit.Name; }

class EditRulesTest : public ProgramTest, public ::testing::WithParamInterface<EditCase> {};

ScreenField ScreenFieldOf(Field field) {
  switch (field) {
    case Field::Address: return ScreenField::Address;
    case Field::Phone: return ScreenField::Phone;
    case Field::EMail: return ScreenField::EMail;
    // Takes any other Field too, so a case for a name would end up in the comments.
    default: return ScreenField::Comments;
  }
}

TEST_P(EditRulesTest, AppliesTheFieldsRules) {
  const EditCase& c = GetParam();
  Person person = Named("Nobody", "Neville");
  person.FieldText(c.Edited) = c.Before;
  Start({person});
  // The enumerators stand in Tab order, so the difference is the number of Tabs: 1 for the
  // address, 2 for the telephone, 4 for the comments.
  int tabs = static_cast<int>(ScreenFieldOf(c.Edited)) - static_cast<int>(ScreenField::NameList);
  console.Type(Times(tabs, '\t')).Type(c.Keys);
  Run();
  // Three lines of 70, three breaks of two characters and 36 letters: 210 + 6 + 36. The comments
  // cases below depend on this sum.
  ASSERT_EQ(Comments252.size(), 252u);
  // Enter and the refused characters must not move the keys to another field.
  EXPECT_EQ(State().ActiveField, ScreenFieldOf(c.Edited));
  EXPECT_EQ(PersonAt(1).FieldText(c.Edited), c.After);
}

// An Enter is stored as CR LF and counts as two characters. Comments of 252 still take one key, a
// letter to 253 or an Enter to 254, and from 253 on they take nothing. Backspace takes one
// character, and a CR then left last goes as well: "ab\r\nc" loses the c, then LF and CR together,
// while "ab\r\ncd" after two backspaces still ends in its whole break. From 254, two backspaces
// therefore give 252 and then 251. Lines(5, 3) has 15 letters and 8 break characters, so one
// backspace leaves 22 of 23.
INSTANTIATE_TEST_SUITE_P(
    Fields, EditRulesTest,
    ::testing::Values(
        EditCase{"AddressLineOf38", Field::Address, "", Times(39, 'x'), Times(38, 'x')},
        EditCase{"AddressEnterAfterAFullLine", Field::Address, "", Times(38, 'x') + "\ry",
                 Times(38, 'x') + "\r\ny"},
        EditCase{"AddressEnterOnTheFourthLineRefused", Field::Address, "", "a\rb\rc\rd\re",
                 "a\r\nb\r\nc\r\nde"},
        EditCase{"AddressBackspaceAfterEnter", Field::Address, "ab", "\r\b", "ab"},
        // Only a CR left last goes with the character before it.
        EditCase{"AddressBackspaceRemovesOneCharacter", Field::Address, "ab\r\ncd", "\b\b",
                 "ab\r\n"},
        EditCase{"AddressBackspaceThenTheLineBreak", Field::Address, "ab\r\nc", "\b\b", "ab"},
        EditCase{"AddressBackspaceOnEmpty", Field::Address, "", "\b", ""},
        EditCase{"AddressTakesBytesAbove127", Field::Address, "", "\x81\xe9\xff", "\x81\xe9\xff"},
        EditCase{"AddressIgnoresControlCharacters", Field::Address, "", "\x1b\x03\x01", ""},
        EditCase{"AddressStoredTooLongTakesBackTyping", Field::Address, Lines(5, 3), "x\r",
                 Lines(5, 3)},
        EditCase{"AddressStoredTooLongBackspace", Field::Address, Lines(5, 3), "\b",
                 Lines(5, 3).substr(0, 22)},
        EditCase{"PhoneNumber", Field::Phone, "", "(089) 123-45 67", "(089) 123-45 67"},
        EditCase{"PhoneRefusesLettersPlusSlash", Field::Phone, "", "+49a/1.\r", "491"},
        EditCase{"PhoneOf38", Field::Phone, "", Times(40, '5'), Times(38, '5')},
        EditCase{"PhoneBackspace", Field::Phone, "123", "\b\b\b\b4", "4"},
        EditCase{"PhoneStoredTooLongTakesNothing", Field::Phone, Times(45, '1'), "2",
                 Times(45, '1')},
        EditCase{"PhoneStoredTooLongBackspace", Field::Phone, Times(45, '1'), "\b", Times(44, '1')},
        EditCase{"EMailInCapitals", Field::EMail, "", "abc.de@Fg", "ABC.DE@FG"},
        EditCase{"EMailRefusesDigitsDashUnderscore", Field::EMail, "", "a1-_+ b\r", "AB"},
        EditCase{"EMailOf38", Field::EMail, "", Times(40, 'q'), Times(38, 'Q')},
        EditCase{"EMailStoredTooLongTakesNothing", Field::EMail, Times(40, 'Q'), "a",
                 Times(40, 'Q')},
        EditCase{"CommentsLineOf70", Field::Comments, "", Times(71, 'c'), Times(70, 'c')},
        EditCase{"CommentsSeventhLineIsTheLast", Field::Comments, Lines(7, 2), "\rx",
                 Lines(7, 2) + "x"},
        EditCase{"Comments252TakeOneCharacter", Field::Comments, Comments252, "xy",
                 Comments252 + "x"},
        EditCase{"Comments252TakeOneEnter", Field::Comments, Comments252, "\rx",
                 Comments252 + "\r\n"},
        EditCase{"Comments253TakeNothing", Field::Comments, Comments252 + "z", "\rx",
                 Comments252 + "z"},
        EditCase{"CommentsBackspaceFrom254", Field::Comments, Comments252, "\r\b\b",
                 Comments252.substr(0, 251)}),
    [](const auto& test) { return std::string(test.param.Name); });

TEST(FitsAreaTest, FollowsTheLayoutOfTheArea) {
  EXPECT_TRUE(FitsArea(Times(38, 'x'), AddressPlace.Text));
  EXPECT_FALSE(FitsArea(Times(39, 'x'), AddressPlace.Text));
  EXPECT_TRUE(FitsArea(Lines(4, 38), AddressPlace.Text));
  // The break at the end opens a fifth line, though nothing stands in it.
  EXPECT_FALSE(FitsArea(Lines(4, 38) + "\r\n", AddressPlace.Text));
  EXPECT_TRUE(FitsArea(Lines(7, 70), CommentsPlace.Text));
  // The number of lines is right at seven; only the width of the last, 71 against 70, is too much.
  EXPECT_FALSE(FitsArea(Lines(6, 70) + "\r\n" + Times(71, 'x'), CommentsPlace.Text));
  EXPECT_TRUE(FitsArea("\n\n\n\n\n\n", PhonePlace.Text)) << "a line feed takes no room";
}

using FieldScreenTest = ProgramTest;

TEST_F(FieldScreenTest, CursorFollowsTheAddressText) {
  Start({Named("Nobody", "Neville")});
  console.Type("\t" + Times(38, 'x'));
  Run();
  EXPECT_TRUE(console.ShownCursor().Visible);
  // The text starts at column 38, so 38 letters fill columns 38 to 75 and the cursor stands one
  // past them, not on the next row.
  EXPECT_EQ(console.ShownCursor().Column, 76);
  EXPECT_EQ(console.ShownCursor().Row, 4);
  EXPECT_EQ(screen.CharacterAt(75, 4), 'x');
  console.Type("\r");
  Run();
  EXPECT_EQ(console.ShownCursor().Column, 38);
  EXPECT_EQ(console.ShownCursor().Row, 5);
  console.Type("\b");
  Run();
  // One backspace takes CR and LF together, which brings the cursor back behind the full first
  // line.
  EXPECT_EQ(console.ShownCursor().Column, 76);
  EXPECT_EQ(console.ShownCursor().Row, 4);
}

TEST_F(FieldScreenTest, BackspaceIsWipedOutByTheBlankAfterTheText) {
  Start({Named("Nobody", "Neville")});
  console.Type("\t\t123\b");
  Run();
  // The telephone starts at column 38: the 2 stays in 39, and the removed 3 stood in 40.
  EXPECT_EQ(screen.CharacterAt(39, 10), '2');
  EXPECT_EQ(screen.CharacterAt(40, 10), ' ');
  EXPECT_EQ(screen.AttributeAt(40, 10), 0x0F);
}

TEST_F(FieldScreenTest, CursorIsHiddenOutsideTheEditor) {
  Start({Named("Nobody", "Neville")});
  // Four Tabs reach the comments, and the fifth goes round to the name list.
  console.Type("\t\t\t\t\t");
  Run();
  EXPECT_FALSE(console.ShownCursor().Visible) << "back in the list";
  EXPECT_FALSE(screen.CursorVisible());
}

// Fields longer than their area (written by the windowed program) are
// shown cut to it and never write past it.
TEST_F(FieldScreenTest, OverLongStoredFieldsStayInsideTheirAreas) {
  Person person = Named("Nobody", "Neville");
  // 45 characters, of which the first 38 fit. Column 75 therefore shows the last 1, and none of
  // the digits after it may appear.
  person.Phone = Times(38, '1') + "2345678";
  person.EMail = Times(38, 'E') + "XTRA";
  person.Address = Lines(5, 3);
  person.Comments = Times(80, 'c');
  Start({person});
  for (int row : {10, 13}) {
    EXPECT_EQ(screen.CharacterAt(75, row), row == 10 ? '1' : 'E');
    // Column 76 is the cell for the blank after the text, where the cursor stands behind a full
    // line; the frame's inside starts again at 77.
    EXPECT_EQ(screen.CharacterAt(76, row), ' ');
    EXPECT_EQ(screen.AttributeAt(77, row), 0x13) << "the frame's inside is untouched";
  }
  // The four address lines take rows 4 to 7, so the line of d is the last one drawn.
  EXPECT_EQ(screen.CharacterAt(38, 7), 'd');
  EXPECT_EQ(screen.AttributeAt(38, 8), 0x13) << "the fifth address line is not drawn";
  // The comments start at column 6 and are 70 wide, which makes 75 their last column.
  EXPECT_EQ(screen.CharacterAt(75, 16), 'c');
  EXPECT_EQ(screen.CharacterAt(6, 17), ' ') << "no wrap to the next line";
  EXPECT_EQ(PersonAt(1).Phone.size(), 45u) << "drawing keeps the text whole";
}

// A stored text can hold bytes that the screen would take as a beep or a
// cursor move; they show as blanks, so the text stays in its cells, the
// list row in the pane and nothing sounds.
TEST_F(FieldScreenTest, StoredControlBytesShowAsBlanks) {
  Person withBytes = Named("Ab\rc", "D\ae");
  withBytes.Phone = "12\r\n3\b4\a";
  withBytes.EMail = "X\bY\nZ";
  withBytes.Address = "a\bb\ac";
  withBytes.Comments = "\a\b\b\bz";
  Start({withBytes});
  EXPECT_EQ(console.Beeps(), 0);

  // The same person with one blank for each control byte, so equal screens show that every byte
  // took exactly one cell. CR LF in the telephone, for example, becomes two blanks.
  Person withBlanks = Named("Ab c", "D e");
  withBlanks.Phone = "12  3 4 ";
  withBlanks.EMail = "X Y Z";
  withBlanks.Address = "a b c";
  withBlanks.Comments = "    z";
  EXPECT_EQ(
      ScreenDifferences(DumpScreen(FreshStartScreen({withBlanks})), DumpScreen(screen.Cells())),
      "");
  EXPECT_EQ(PersonAt(1).Phone, withBytes.Phone) << "drawing keeps the text as stored";
}

// With the last person removed from a field, the field has nobody to edit:
// typing does nothing, Tab and the extended keys still work.
TEST_F(FieldScreenTest, EditorWithAnEmptyDirectory) {
  Start({Named("Nobody", "Neville")});
  console.Type("\t\t");
  Extended(ScanDel);
  // Answers the question of the remove box; it is not typed into the telephone.
  console.Type("y");
  Run();
  ASSERT_EQ(State().Count(), 0);
  // Removing the last person sets Selected to 0 but leaves ActiveField alone.
  ASSERT_EQ(State().ActiveField, ScreenField::Phone);
  ScreenCells before = screen.Cells();
  console.Type("123\b\r");
  Run();
  EXPECT_EQ(screen.Cells(), before);
  EXPECT_FALSE(console.ShownCursor().Visible);
  console.Type("\t");
  Run();
  EXPECT_EQ(State().ActiveField, ScreenField::EMail);
  Extended(ScanIns);
  // The two Enters end the add, and the ABC after them goes to the e-mail of the new person, whom
  // the add has highlighted.
  console.Type("Ada\rByron\rABC");
  Run();
  ASSERT_EQ(State().Count(), 1);
  EXPECT_EQ(State().Selected, 1);
  EXPECT_EQ(State().ActiveField, ScreenField::EMail) << "the add leaves the field active";
  EXPECT_EQ(PersonAt(1).EMail, "ABC");
}

TEST_F(FieldScreenTest, InsFromAFieldRedrawsTheListAndKeepsTheField) {
  Start({Named("Young", "Carl"), Named("Zorn", "Anna")});
  // Young is entry 1 at this point and gets the 12.
  console.Type("\t\t12");
  Extended(ScanIns);
  console.Type("Bert\rAdams\r34");
  Run();
  EXPECT_EQ(State().ActiveField, ScreenField::Phone);
  EXPECT_EQ(State().Selected, 1);
  EXPECT_EQ(PersonAt(1).Surname, "Adams") << "entry 1 now shows the new person";
  // Adams sorts to the front while Selected stays 1, so the 34 goes to Adams. Young, now entry 2,
  // keeps the 12.
  EXPECT_EQ(PersonAt(1).Phone, "34");
  EXPECT_EQ(PersonAt(2).Phone, "12");
  // Row 4 is the first row of the list and column 6 the first letter of the surname, after the
  // leading blank.
  EXPECT_EQ(screen.CharacterAt(6, 4), 'A');
}

TEST_F(FieldScreenTest, CursorKeysDoNothingInAField) {
  Start(NumberedPersons(12));
  console.Type("\t");
  // CommandKey() has no entry for these scan codes, and moving the highlight belongs to the name
  // list.
  Keys({ScanDown, ScanPgDn, ScanEnd, ScanUp, ScanHome});
  Run();
  EXPECT_EQ(State().Selected, 1);
  EXPECT_EQ(State().Top, 1);
  EXPECT_EQ(State().ActiveField, ScreenField::Address);
}

}  // namespace
}  // namespace tellora::textmode::testing
