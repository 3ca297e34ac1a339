// The text program when its save at the end fails: whatever step failed,
// and on a real full disk, it shows the save failure screen, beeps and
// ends with 1, and the file keeps its old persons.
#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>

#include "tests/reliability/reliability_support.h"
#include "tests/support/faulty_file_system.h"
#include "textmode/program/text_program.h"
#include "textmode/screen/keys.h"
#include "textmode/screen/scripted_console.h"

namespace tellora::reliability {
namespace {

namespace fs = std::filesystem;
using textmode::ScanAltX;
using textmode::ScriptedConsole;
using textmode::TextScreen;

const char* const FailureLine = "FATAL ERROR: Could not write to file TLRCARD.DAT!";

std::string Row(const TextScreen& screen, int row) {
  std::string text;
  for (int column = 1; column <= 80; ++column)
    text.push_back(static_cast<char>(screen.CharacterAt(column, row)));
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Runs the program on the file through `fileSystem` with the keys queued.
int RunProgram(const fs::path& path, FileSystem& fileSystem, TextScreen& screen) {
  DirectoryFile file(path, LoadRules::TextMode, fileSystem);
  return textmode::RunTextProgram(screen, file);
}

void ExpectFailureScreen(const TextScreen& screen, const ScriptedConsole& console) {
  EXPECT_EQ(Row(screen, 1), FailureLine);
  EXPECT_EQ(Row(screen, 3), "Possible Reasons:");
  EXPECT_EQ(Row(screen, 6), "     - Disk full");
  EXPECT_GE(console.Beeps(), 1);
  EXPECT_TRUE(console.ShownCursor().Visible);
}

struct ProgramFault {
  const char* name;
  SaveStep step;
  int error;
};

const ProgramFault ProgramFaults[] = {
    {"CreateENOSPC", SaveStep::Create, ENOSPC},
    {"SetModeEIO", SaveStep::SetMode, EIO},
    {"WriteENOSPC", SaveStep::Write, ENOSPC},
    {"WriteEDQUOT", SaveStep::Write, EDQUOT},
    {"SyncEIO", SaveStep::Sync, EIO},
    {"CloseEIO", SaveStep::Close, EIO},
    {"RenameEIO", SaveStep::Rename, EIO},
    {"RenameEDQUOT", SaveStep::Rename, EDQUOT},
    {"FolderSyncEIO", SaveStep::FolderSync, EIO},
};

// Test names in the output show the case by its name.
std::ostream& operator<<(std::ostream& out, const ProgramFault& c) { return out << c.name; }

class TextProgramSaveFault : public ::testing::TestWithParam<ProgramFault> {};

TEST_P(TextProgramSaveFault, ShowsTheFailureScreenAndEndsWithOne) {
  const ProgramFault& fault = GetParam();
  TemporaryFolder folder;
  const fs::path path = folder.File();
  const std::string oldBytes = DirectoryBytes(SmallDirectory(4, "Old"));
  WriteFile(path, oldBytes);
  FaultyFileSystem fileSystem(fault.step, fault.error, Persistence::FromThenOn);
  ScriptedConsole console;
  TextScreen screen(console);

  // An edit in the first person's telephone field, then Alt-X.
  console.Press(textmode::KeyTab).Press(textmode::KeyTab).Type("99").PressExtended(ScanAltX);
  EXPECT_EQ(RunProgram(path, fileSystem, screen), 1);
  ExpectFailureScreen(screen, console);
  EXPECT_EQ(console.Beeps(), 1);
  EXPECT_FALSE(NewFileLeftBeside(path));
  if (fault.step == SaveStep::FolderSync) {
    // Renamed but perhaps not durable: the new file is whole, with the edit.
    const Directory saved = ParseDirectory(ReadFile(path), LoadRules::TextMode);
    ASSERT_EQ(saved.Count(), 4);
    EXPECT_EQ(saved[1].Phone, "0123 099");
  } else {
    EXPECT_EQ(ReadFile(path), oldBytes);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryStep, TextProgramSaveFault, ::testing::ValuesIn(ProgramFaults),
                         CaseName);

TEST(TextProgramOnAFullDisk, ShowsTheFailureScreenAndKeepsTheOldFile) {
  TemporaryFolder folder;
  const SmallDisk disk(folder / "disk");
  if (!disk.WhyNot().empty()) GTEST_SKIP() << disk.WhyNot();
  // 1100 full persons, some 710 KB: no room for a second copy beside it.
  // (Their fields hold every byte, 7 among them, which beeps when shown.)
  const fs::path path = disk.Path() / DirectoryFileName;
  const std::string oldBytes = DirectoryBytes(FullDirectory(1100, 3));
  WriteFile(path, oldBytes);
  ScriptedConsole console;
  TextScreen screen(console);
  console.PressExtended(ScanAltX);
  const int code = RunProgram(path, PosixFileSystem::Instance(), screen);
  const std::string found = ReadFile(path);
  const bool leftover = NewFileLeftBeside(path);

  EXPECT_EQ(code, 1);
  ExpectFailureScreen(screen, console);
  EXPECT_EQ(found, oldBytes);
  EXPECT_FALSE(leftover);
}

}  // namespace
}  // namespace tellora::reliability
