#include "textmode/program/unreadable_file_box.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "core/directory_file.h"
#include "textmode/program/tests/program_fixture.h"
#include "textmode/program/tests/screen_dump.h"
#include "textmode/program/text_program.h"

namespace tellora::textmode::testing {
namespace {

using UnreadableFileBoxTest = ProgramTest;

// The box over the main screen names the file, the cause and where the
// session's changes go, until a key, and then the main screen is as it was.
TEST_F(UnreadableFileBoxTest, ShowsOverTheMainScreenUntilAKey) {
  Start(SampleDirectory());
  const ScreenCells before = screen.Cells();
  console.PressExtended(ScanF1);
  ShowUnreadableFile(screen, "/home/ann/TLRCARD.DAT", EACCES, "/home/ann");
  ExpectCellsMatchGolden(console.Shown(), "unreadable_file");
  EXPECT_EQ(screen.Cells(), before);
  EXPECT_EQ(console.KeysLeft(), 0) << "an extended key is read whole";
}

// A path too long for a row goes on in the next one; one that is no
// UTF-8, or holds a control character, shows '?' there.
TEST_F(UnreadableFileBoxTest, WrapsALongPathAndShowsNothingOfItThatWouldActOnTheScreen) {
  Start({});
  console.Type("x");
  const std::string folder = "/srv/" + std::string(70, 'd') + "/\x07\xFF\xC3\xA9";
  ShowUnreadableFile(screen, folder + "/TLRCARD.DAT", EIO, folder);
  std::string shown = DumpScreen(console.Shown());
  EXPECT_NE(shown.find("ddd/?"
                       "?\u00E9/TLRCARD.DAT"),
            std::string::npos)
      << shown;
  EXPECT_NE(shown.find("Input/output error"), std::string::npos) << shown;
  EXPECT_EQ(console.Beeps(), 0);
}

TEST_F(UnreadableFileBoxTest, SaysSoWhenNoFolderCouldTakeTheChangesNow) {
  Start({});
  console.Type("x");
  ShowUnreadableFile(screen, "/srv/TLRCARD.DAT", EACCES, {});
  const std::string shown = TextOf(console.Shown());
  EXPECT_NE(shown.find("No folder could take this"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("file of their own in"), std::string::npos) << shown;
}

// The whole program on a folder named like the file: the box comes first,
// the session goes on, and the file is never replaced.
TEST_F(UnreadableFileBoxTest, ComesAtTheStartOfTheProgramWhenTheFileCannotBeRead) {
  TemporaryFolder folder;
  std::filesystem::create_directory(folder.File());
  AnsweringConsole keys;
  TextScreen shown(keys);
  keys.Type(" ").PressExtended(ScanAltX).Type("qy");
  DirectoryFile file(folder.File(), LoadRules::TextMode);
  EXPECT_EQ(RunTextProgram(shown, file).ExitCode, 1);
  const std::string atStart = TextOf(keys.ScreensAtKeys.at(0));
  EXPECT_NE(atStart.find(folder.File().string()), std::string::npos) << atStart;
  EXPECT_NE(atStart.find("could not be read (it is a folder)."), std::string::npos) << atStart;
  EXPECT_NE(atStart.find("- help on using Tellora"), std::string::npos) << "over the main screen";
  EXPECT_NE(TextOf(keys.ScreensAtKeys.at(2)).find("could not be read at start-up"),
            std::string::npos)
      << "the file is not replaced at the end";
  EXPECT_TRUE(std::filesystem::is_directory(folder.File()));
}

}  // namespace
}  // namespace tellora::textmode::testing
