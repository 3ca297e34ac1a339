#include "textmode/program/text_program.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>

#include "core/directory_file.h"
#include "tests/support/faulty_file_system.h"
#include "textmode/program/tests/program_fixture.h"
#include "textmode/program/tests/screen_dump.h"
#include "textmode/screen/keys.h"

namespace tellora::textmode::testing {
namespace {

using tellora::testing::FaultyFileSystem;
using tellora::testing::Persistence;
using tellora::testing::RescueNamedIn;
using tellora::testing::SaveStep;
using tellora::testing::ScopedVariable;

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

// A failed save at the end: the program offers to try again and asks
// before it ends without the save, so that a full disk loses no session.
class SaveRetryTest : public ::testing::Test {
 protected:
  SaveRetryTest() : screen(console) {
    WriteFile(folder.File(), FileImage({Named("Turing", "Alan")}));
  }

  // Run() runs the program through `fileSystem`: the telephone typed,
  // Alt-X, then `answers` on the failure screen.
  int Run(FileSystem& fileSystem, std::string_view answers) {
    console.Press(KeyTab).Press(KeyTab).Type("99").PressExtended(ScanAltX).Type(answers);
    DirectoryFile file(folder.File(), LoadRules::TextMode, fileSystem);
    const ProgramEnd end = RunTextProgram(screen, file);
    failureText = end.FailureText;
    return end.ExitCode;
  }
  std::string ShownAtAnswer(std::size_t answer) const {
    return TextOf(console.ScreensAtKeys.at(5 + answer));
  }
  std::string Edited() const {
    Person alan = Named("Turing", "Alan");
    alan.Phone = "99";
    return FileImage({alan});
  }
  int FilesInTheFolder() const {
    return static_cast<int>(std::distance(std::filesystem::directory_iterator(folder.Path()),
                                          std::filesystem::directory_iterator()));
  }

  TemporaryFolder folder;
  TemporaryFolder data;
  ScopedVariable dataHome{"XDG_DATA_HOME", data.Path().string()};
  ScopedVariable home{"HOME", data.Path().string()};
  AnsweringConsole console;
  TextScreen screen;
  std::string failureText;
};

TEST_F(SaveRetryTest, RetryAfterTheDiskHasRoomSavesAndEndsWithZero) {
  FaultyFileSystem disk(SaveStep::Write, ENOSPC, Persistence::Once);
  EXPECT_EQ(Run(disk, "r"), 0);
  EXPECT_EQ(ReadFile(folder.File()), Edited());
  const std::string shown = ShownAtAnswer(0);
  EXPECT_NE(shown.find("FATAL ERROR: Could not write to file TLRCARD.DAT!"), std::string::npos);
  EXPECT_NE(shown.find("No space left on device"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Press R to try again"), std::string::npos) << shown;
  EXPECT_EQ(console.Beeps(), 1);
  EXPECT_EQ(FilesInTheFolder(), 1) << "no rescue file: the file holds the session";
  EXPECT_EQ(screen.CharacterAt(1, 1), ' ') << "the usual end: a cleared screen";
}

// Alt-X saves and quits, on the failure screen too, and so does Alt-X on a
// terminal's size notice, which comes as an end asked for.
TEST_F(SaveRetryTest, AltXAndAnEndAskedForTryTheSaveAgain) {
  FaultyFileSystem disk(SaveStep::Create, ENOSPC, Persistence::Once);
  console.Press(KeyTab).Press(KeyTab).Type("99").PressExtended(ScanAltX);
  console.PressExtended(ScanF1).PressExtended(ScanAltX);
  DirectoryFile file(folder.File(), LoadRules::TextMode, disk);
  EXPECT_EQ(RunTextProgram(screen, file).ExitCode, 0);
  EXPECT_EQ(ReadFile(folder.File()), Edited());

  // Another edit, for a save that changes nothing writes nothing.
  FaultyFileSystem again(SaveStep::Create, ENOSPC, Persistence::Once);
  console.Press(KeyTab).Press(KeyTab).Type("7").PressExtended(ScanAltX).AskToEnd();
  DirectoryFile second(folder.File(), LoadRules::TextMode, again);
  EXPECT_EQ(RunTextProgram(screen, second).ExitCode, 0);
  EXPECT_EQ(again.Faults(), 1);
}

// The designed lines and the cause, then the offer; Q asks first, N takes
// the question back, and Y leaves the failure screen as it ends.
TEST_F(SaveRetryTest, TheFailureScreenOffersToTryAgainAndAsksBeforeEnding) {
  console.PressExtended(ScanAltX).Type("qnqy");
  DirectoryFile file(std::filesystem::path("no such folder") / "TLRCARD.DAT", LoadRules::TextMode);
  EXPECT_EQ(RunTextProgram(screen, file).ExitCode, 1);
  ExpectCellsMatchGolden(console.ScreensAtKeys.at(1), "save_failure_retry");
  ExpectCellsMatchGolden(console.ScreensAtKeys.at(2), "save_failure_question");
  EXPECT_EQ(console.ScreensAtKeys.at(3), console.ScreensAtKeys.at(1)) << "N: the offer again";
  ExpectScreenMatchesGolden(screen, "save_failure");
  EXPECT_EQ(console.Beeps(), 1);
}

TEST_F(SaveRetryTest, EndingWithoutTheSaveKeepsTheSessionInARescueFile) {
  FaultyFileSystem broken(SaveStep::Write, EIO, Persistence::FromThenOn);
  broken.OnlyIn(folder.Path());
  EXPECT_EQ(Run(broken, "qy"), 1);
  EXPECT_EQ(ReadFile(folder.File()), FileImage({Named("Turing", "Alan")}));
  const std::filesystem::path rescue = RescueNamedIn(failureText, "Your changes are kept in ");
  ASSERT_FALSE(rescue.empty()) << failureText;
  EXPECT_EQ(ReadFile(rescue), Edited());
  EXPECT_NE(TextOf(screen.Cells()).find("Your changes are kept in"), std::string::npos);
}

// With no file of their own to take the changes either, ending would lose
// them: the screen says so, offers the retry again, and asks once more.
TEST_F(SaveRetryTest, WhenNoRescueFileCanBeWrittenTheOfferComesBackFirst) {
  FaultyFileSystem full(SaveStep::Create, ENOSPC, Persistence::FromThenOn);
  EXPECT_EQ(Run(full, "qyqy"), 1);
  EXPECT_NE(ShownAtAnswer(2).find("could not be kept in a file of their own either"),
            std::string::npos)
      << ShownAtAnswer(2);
  EXPECT_NE(ShownAtAnswer(2).find("Press R to try again"), std::string::npos);
  EXPECT_NE(ShownAtAnswer(3).find("Your changes will be lost."), std::string::npos)
      << ShownAtAnswer(3);
  EXPECT_NE(failureText.find("could not be kept in a file of their own either"), std::string::npos);
  EXPECT_EQ(console.Beeps(), 2) << "the failure, and the rescue's failure";
}

}  // namespace
}  // namespace tellora::textmode::testing
