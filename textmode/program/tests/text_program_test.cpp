#include "textmode/program/text_program.h"

#include <gtest/gtest.h>

#include "core/directory_file.h"
#include "program_fixture.h"
#include "screen_dump.h"
#include "textmode/screen/keys.h"

namespace tellora::textmode::testing {
namespace {

// The whole program on a file in a temporary folder.
class TextProgramTest : public ::testing::Test {
 protected:
  TextProgramTest() : screen(console) {}

  int RunOn(const std::filesystem::path& path) {
    DirectoryFile file(path, LoadRules::TextMode);
    return RunTextProgram(screen, file).ExitCode;
  }
  int Run() { return RunOn(folder.File()); }

  void WritePersons(const std::vector<Person>& persons) {
    WriteFile(folder.File(), FileImage(persons));
  }
  std::vector<Person> SavedPersons() {
    return ParseDirectory(ReadFile(folder.File()), LoadRules::TextMode).Persons();
  }

  TemporaryFolder folder;
  ScriptedConsole console;
  TextScreen screen;
};

TEST_F(TextProgramTest, NoFileThenAltXWritesAnEmptyDirectory) {
  console.PressExtended(ScanAltX).Type("left for later");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(ReadFile(folder.File()), std::string(2, '\0'));
  EXPECT_EQ(console.KeysLeft(), 14) << "Alt-X ends the loop after its own key";
}

TEST_F(TextProgramTest, NormalEndLeavesABlankGreyScreenWithTheCursorShown) {
  console.PressExtended(ScanAltX);
  EXPECT_EQ(Run(), 0);
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) {
      ASSERT_EQ(screen.CharacterAt(column, row), ' ');
      ASSERT_EQ(screen.AttributeAt(column, row), 0x07);
    }
  EXPECT_TRUE(console.ShownCursor().Visible);
  EXPECT_EQ(console.ShownCursor().Column, 1);
  EXPECT_EQ(console.ShownCursor().Row, 1);
  EXPECT_EQ(console.Shown(), screen.Cells()) << "the console is shown the last screen";
}

TEST_F(TextProgramTest, EditsInAFieldReachTheFileAtAltX) {
  WritePersons({Named("Turing", "Alan"), Named("Byron", "Ada")});
  console.Press(KeyTab).Press(KeyTab).Type("0171").PressExtended(ScanAltX);
  EXPECT_EQ(Run(), 0);
  std::vector<Person> saved = SavedPersons();
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(saved[0].Surname, "Byron") << "saved in the order in force";
  EXPECT_EQ(saved[0].Phone, "0171");
}

// The seven lines, the cause, and that nothing was lost: the session
// changed no person.
TEST_F(TextProgramTest, SaveFailureShowsItsScreenAndEndsWithOne) {
  console.PressExtended(ScanAltX);
  EXPECT_EQ(RunOn(std::filesystem::path("no such folder") / "TLRCARD.DAT"), 1);
  ExpectScreenMatchesGolden(screen, "save_failure");
  EXPECT_EQ(console.Beeps(), 1);
  EXPECT_TRUE(console.ShownCursor().Visible);
  EXPECT_EQ(console.ShownCursor().Row, 11) << "each line ended by a line break";
  EXPECT_EQ(console.Shown(), screen.Cells());
}

// A whole session: add with Ins, fill two fields, sort by first names,
// remove another person, quit from the menu; then the file byte by byte,
// and the same directory at the next start.
TEST_F(TextProgramTest, SessionReachesTheFileAndTheNextStart) {
  WritePersons({Named("Turing", "Alan"), Named("Byron", "Ada")});
  console.PressExtended(ScanIns).Type("Grace\rHopper\r");
  console.PressExtended(ScanDown).Type("\t1 Navy Way\rArlington\t555-0100\t\t\t");
  console.PressExtended(ScanF10).Type("2");
  console.PressExtended(ScanDel).Type("y");
  console.PressExtended(ScanF10).Type("5");
  EXPECT_EQ(Run(), 0);
  using namespace std::string_literals;
  EXPECT_EQ(ReadFile(folder.File()),
            "\0\2"
            "Byron\0Ada\0\0\0\0\0"
            "Hopper\0Grace\0"
            "1 Navy Way\r\nArlington\0"
            "555-0100\0\0\0"s);

  ScriptedConsole next;
  TextScreen nextScreen(next);
  DirectoryFile file(folder.File(), LoadRules::TextMode);
  Program program{nextScreen, {}};
  StartUp(program, file.Load().Directory);
  EXPECT_EQ(program.State.Count(), 2);
  EXPECT_EQ(program.State.Directory[2].Surname, "Hopper");
  EXPECT_EQ(nextScreen.CharacterAt(6, 4), 'B');
  EXPECT_EQ(nextScreen.CharacterAt(6, 5), 'H');
  EXPECT_EQ(nextScreen.CharacterAt(38, 4), 0x20) << "Byron has no address";
}

// When no more keys come (terminal gone, hang-up), the program saves as
// Alt-X does, from wherever it was waiting.
struct ClosedKeyboardCase {
  const char* Name;
  std::vector<KeyPress> Keys;
  std::vector<std::string> SurnamesSaved;
};

void PrintTo(const ClosedKeyboardCase& closed, std::ostream* out) { *out << closed.Name; }

class KeyboardClosedTest : public TextProgramTest,
                           public ::testing::WithParamInterface<ClosedKeyboardCase> {};

TEST_P(KeyboardClosedTest, SavesTheDirectoryAsAltXDoes) {
  WritePersons({Named("Turing", "Alan"), Named("Byron", "Ada")});
  for (KeyPress key : GetParam().Keys) console.Press(key);
  EXPECT_EQ(Run(), 0);
  std::vector<std::string> surnames;
  for (const Person& person : SavedPersons()) surnames.push_back(person.Surname);
  EXPECT_EQ(surnames, GetParam().SurnamesSaved);
}

constexpr KeyPress Char(char c) { return KeyPress::Char(static_cast<std::uint8_t>(c)); }
constexpr KeyPress Ext(std::uint8_t code) { return KeyPress::Extended(code); }

INSTANTIATE_TEST_SUITE_P(
    Everywhere, KeyboardClosedTest,
    ::testing::Values(ClosedKeyboardCase{"InTheList", {Ext(ScanDown)}, {"Byron", "Turing"}},
                      ClosedKeyboardCase{"InAField", {Char('\t'), Char('x')}, {"Byron", "Turing"}},
                      ClosedKeyboardCase{"InTheMainMenu", {Ext(ScanF10)}, {"Byron", "Turing"}},
                      ClosedKeyboardCase{"InTheHelpScreen", {Ext(ScanF1)}, {"Byron", "Turing"}},
                      ClosedKeyboardCase{"InTheRemoveBox", {Ext(ScanDel)}, {"Byron", "Turing"}},
                      ClosedKeyboardCase{"AfterRemoving", {Ext(ScanDel), Char('y')}, {"Turing"}},
                      ClosedKeyboardCase{"AddWithoutANameLeavesNobody",
                                         {Ext(ScanIns), Char('\r')},
                                         {"Byron", "Turing"}},
                      ClosedKeyboardCase{"AddWithASurnameKeepsIt",
                                         {Ext(ScanIns), Char('\r'), Char('A'), Char('b')},
                                         {"Ab", "Byron", "Turing"}},
                      ClosedKeyboardCase{"AddFromTheMenu",
                                         {Ext(ScanF10), Char('3'), Char('Z')},
                                         {"", "Byron", "Turing"}}),
    [](const auto& test) { return std::string(test.param.Name); });

}  // namespace
}  // namespace tellora::textmode::testing
