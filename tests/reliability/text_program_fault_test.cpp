// The text program when its save at the end fails: whatever step failed,
// on a real full disk, and with files and folders the user may not touch,
// it shows the save failure screen with the cause, beeps and ends with 1;
// the file keeps its old persons, and the session's directory is in a
// rescue file that loads back to exactly what the program held.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ostream>

#include "tests/reliability/reliability_support.h"
#include "tests/support/faulty_file_system.h"
#include "textmode/program/text_program.h"
#include "textmode/screen/keys.h"
#include "textmode/screen/scripted_console.h"

namespace tellora::reliability {
namespace {

namespace fs = std::filesystem;
using testing::Named;
using testing::RunAsNobody;
using testing::ScopedVariable;
using textmode::ProgramEnd;
using textmode::ScanAltX;
using textmode::ScriptedConsole;
using textmode::TextScreen;

const char* const FailureLine = "FATAL ERROR: Could not write to file TLRCARD.DAT!";
const std::string KeptIn = "Your changes are kept in ";

std::string Row(const TextScreen& screen, int row) {
  std::string text;
  for (int column = 1; column <= 80; ++column)
    text.push_back(static_cast<char>(screen.CharacterAt(column, row)));
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Runs the program on the file through `fileSystem` with the keys queued.
ProgramEnd RunProgram(const fs::path& path, FileSystem& fileSystem, TextScreen& screen) {
  DirectoryFile file(path, LoadRules::TextMode, fileSystem);
  return textmode::RunTextProgram(screen, file);
}

// The seven lines, then the core's message with its cause (a line that
// may run on into the next rows) and where the session went.
void ExpectFailureScreen(const TextScreen& screen, const ScriptedConsole& console,
                         const ProgramEnd& end, const std::string& cause) {
  EXPECT_EQ(Row(screen, 1), FailureLine);
  EXPECT_EQ(Row(screen, 3), "Possible Reasons:");
  EXPECT_EQ(Row(screen, 6), "     - Disk full");
  EXPECT_EQ(Row(screen, 7), "");
  EXPECT_EQ(Row(screen, 8).rfind("Could not write ", 0), 0u) << Row(screen, 8);
  EXPECT_EQ(end.FailureText.rfind(FailureLine, 0), 0u);
  EXPECT_NE(end.FailureText.find(cause), std::string::npos) << end.FailureText;
  EXPECT_NE(end.FailureText.find("\n" + KeptIn), std::string::npos) << end.FailureText;
  EXPECT_EQ(console.Beeps(), 1);
  EXPECT_TRUE(console.ShownCursor().Visible);
}

// The old file's persons, as the program held them after the keys of
// EditThePhone(): the first person's telephone with "99" at its end.
Directory EditedDirectory(const Directory& old) {
  Directory edited = old;
  edited[0].Phone += "99";
  return edited;
}

void EditThePhone(ScriptedConsole& console) {
  console.Press(textmode::KeyTab).Press(textmode::KeyTab).Type("99").PressExtended(ScanAltX);
}

// A test folder with TLRCARD.DAT of four persons, and a data folder of the
// test's own for the rescue files that cannot go beside it.
class TextProgramFailure : public ::testing::Test {
 protected:
  TextProgramFailure() { WriteFile(Path(), DirectoryBytes(old_)); }

  fs::path Path() const { return folder_.File(); }
  std::string OldBytes() const { return DirectoryBytes(old_); }
  const Directory& Old() const { return old_; }

  // ExpectRescued() checks that the rescue file holds `expected` and
  // removes it, so that a next run finds the folders as they were.
  static void ExpectRescued(const ProgramEnd& end, const Directory& expected) {
    const fs::path rescue = RescueNamedIn(end.FailureText, KeptIn);
    ASSERT_FALSE(rescue.empty()) << end.FailureText;
    EXPECT_EQ(ParseDirectory(ReadFile(rescue), LoadRules::TextMode), expected);
    fs::remove(rescue);
  }

  TemporaryFolder folder_;
  TemporaryFolder data_;
  ScopedVariable data_home_{"XDG_DATA_HOME", data_.Path().string()};
  Directory old_ = SmallDirectory(4, "Old");
};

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

class TextProgramSaveFault : public TextProgramFailure,
                             public ::testing::WithParamInterface<ProgramFault> {};

TEST_P(TextProgramSaveFault, ShowsTheCauseKeepsTheOldFileAndRescuesTheSession) {
  const ProgramFault& fault = GetParam();
  // The disk that holds TLRCARD.DAT is broken; the data folder's is not.
  FaultyFileSystem fileSystem(fault.step, fault.error, Persistence::FromThenOn);
  fileSystem.OnlyIn(Path().parent_path());
  ScriptedConsole console;
  TextScreen screen(console);
  EditThePhone(console);
  const ProgramEnd end = RunProgram(Path(), fileSystem, screen);
  EXPECT_EQ(end.ExitCode, 1);
  ExpectFailureScreen(screen, console, end, std::strerror(fault.error));
  EXPECT_FALSE(NewFileLeftBeside(Path()));
  const Directory edited = EditedDirectory(Old());
  if (fault.step == SaveStep::FolderSync) {
    // Renamed but perhaps not durable: the new file is whole, with the edit.
    EXPECT_EQ(ParseDirectory(ReadFile(Path()), LoadRules::TextMode), edited);
  } else {
    EXPECT_EQ(ReadFile(Path()), OldBytes());
  }
  ExpectRescued(end, edited);
}

INSTANTIATE_TEST_SUITE_P(EveryStep, TextProgramSaveFault, ::testing::ValuesIn(ProgramFaults),
                         CaseName);

TEST_F(TextProgramFailure, OnAFullDiskKeepsTheOldFileAndRescuesTheSession) {
  const SmallDisk disk(folder_ / "disk");
  if (!disk.WhyNot().empty()) GTEST_SKIP() << disk.WhyNot();
  // 1100 full persons, some 710 KB: no room for a second copy beside it.
  // (Their fields hold every byte, 7 among them, which beeps when shown.)
  const fs::path path = disk.Path() / DirectoryFileName;
  const Directory full = FullDirectory(1100, 3);
  const std::string oldBytes = DirectoryBytes(full);
  WriteFile(path, oldBytes);
  ScriptedConsole console;
  TextScreen screen(console);
  console.PressExtended(textmode::ScanDel).Type("y").PressExtended(ScanAltX);
  const ProgramEnd end = RunProgram(path, PosixFileSystem::Instance(), screen);

  EXPECT_EQ(end.ExitCode, 1);
  EXPECT_EQ(Row(screen, 1), FailureLine);
  EXPECT_NE(end.FailureText.find("No space left on device"), std::string::npos);
  EXPECT_EQ(ReadFile(path), oldBytes);
  EXPECT_FALSE(NewFileLeftBeside(path));
  const fs::path rescue = RescueNamedIn(end.FailureText, KeptIn);
  EXPECT_EQ(rescue.parent_path(), data_.Path() / "tellora");
  EXPECT_EQ(ParseDirectory(ReadFile(rescue), LoadRules::TextMode).Count(), 1099);
}

// Files and folders user 65534 may not touch: the program runs as that
// user in a child process, on a folder of its own (or root's).
struct PermissionCase {
  const char* name;
  bool folderIsNobodys;
  mode_t fileMode;  // of a file of that user's own
  const char* cause;
  bool besideTheFile;  // where the rescue goes, else to the data folder
};

const PermissionCase PermissionCases[] = {
    {"ReadOnlyFile", true, 0444, "it is read only", true},
    {"FileUnreadableAtStart", true, 0200, "could not be read at start-up", true},
    {"FolderNotWritable", false, 0666, "the new file could not be created (Permission denied)",
     false},
};

std::ostream& operator<<(std::ostream& out, const PermissionCase& c) { return out << c.name; }

class TextProgramPermission : public TextProgramFailure,
                              public ::testing::WithParamInterface<PermissionCase> {};

TEST_P(TextProgramPermission, ShowsTheCauseKeepsTheFileAndRescuesTheSession) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the program as user 65534";
  const PermissionCase& c = GetParam();
  constexpr uid_t Nobody = 65534;
  fs::permissions(folder_.Path(), fs::perms(0755));
  ASSERT_EQ(::chown(data_.Path().c_str(), Nobody, Nobody), 0);
  if (c.folderIsNobodys) {
    ASSERT_EQ(::chown(folder_.Path().c_str(), Nobody, Nobody), 0);
  }
  ASSERT_EQ(::chown(Path().c_str(), Nobody, Nobody), 0);
  ASSERT_EQ(::chmod(Path().c_str(), c.fileMode), 0);
  // What the program shows at start, and so holds after the keys.
  const Directory held = c.fileMode == 0200 ? Directory() : Old();

  // A person added and named, then Alt-X.
  EXPECT_TRUE(RunAsNobody([&] {
    ScriptedConsole console;
    TextScreen screen(console);
    // A file unreadable at the start is told in a box that a key closes.
    if (c.fileMode == 0200) console.Type(" ");
    console.PressExtended(textmode::ScanIns).Type("Grace\rHopper\r").PressExtended(ScanAltX);
    const ProgramEnd end = RunProgram(Path(), PosixFileSystem::Instance(), screen);
    Directory expected = held;
    expected.Persons().insert(expected.Persons().begin(), testing::Named("Hopper", "Grace"));
    const fs::path rescue = RescueNamedIn(end.FailureText, KeptIn);
    const bool ok =
        end.ExitCode == 1 && Row(screen, 1) == FailureLine &&
        end.FailureText.find(c.cause) != std::string::npos &&
        rescue.parent_path() == (c.besideTheFile ? folder_.Path() : data_.Path() / "tellora") &&
        ParseDirectory(ReadFile(rescue), LoadRules::TextMode) == expected;
    if (!ok) std::fputs(end.FailureText.c_str(), stderr);
    return ok;
  }));
  ::chmod(Path().c_str(), 0600);
  EXPECT_EQ(ReadFile(Path()), OldBytes());
  EXPECT_FALSE(NewFileLeftBeside(Path()));
}

INSTANTIATE_TEST_SUITE_P(Unprivileged, TextProgramPermission, ::testing::ValuesIn(PermissionCases),
                         CaseName);

// A disk that fails every new file, so that no rescue file can be written
// either, beside the file, in the data folder or in the home folder: the
// failure screen says so, and the old file is whole.
TEST_F(TextProgramFailure, SaysSoWhenNoRescueFileCanBeWrittenEither) {
  const ScopedVariable home("HOME", data_.Path().string());
  FaultyFileSystem fileSystem(SaveStep::Create, ENOSPC, Persistence::FromThenOn);
  ScriptedConsole console;
  TextScreen screen(console);
  EditThePhone(console);
  const ProgramEnd end = RunProgram(Path(), fileSystem, screen);
  EXPECT_EQ(end.ExitCode, 1);
  std::string shown;
  for (int row = 1; row <= 25; ++row) shown += Row(screen, row) + " ";
  const std::string said =
      "Your changes could not be kept in a file of their own either (No space left on device).";
  EXPECT_NE(shown.find(said), std::string::npos) << shown;
  EXPECT_NE(end.FailureText.find("\n" + said + "\n"), std::string::npos) << end.FailureText;
  EXPECT_EQ(ReadFile(Path()), OldBytes());
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_.Path()), fs::directory_iterator()), 1);
  // The data folder is made on the way; nothing is written in it.
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(data_.Path()))
    EXPECT_TRUE(entry.is_directory()) << entry.path();
}

// A read-only file and a session that changed no person: where the bytes
// stay as they are nothing is written and nothing is wrong; where only the
// order changed the file cannot take it, but nothing is lost either.
TEST_F(TextProgramFailure, NeedsNoRescueWhenTheSessionChangedNoPerson) {
  // In surname order, which the first names order turns round.
  const Directory old = testing::DirectoryOf({Named("Byron", "Zoe"), Named("Turing", "Alan")});
  WriteFile(Path(), DirectoryBytes(old));
  ASSERT_EQ(::chmod(Path().c_str(), 0444), 0);
  for (bool orderSwitched : {false, true}) {
    SCOPED_TRACE(orderSwitched ? "the order switched" : "no key but Alt-X");
    ScriptedConsole console;
    TextScreen screen(console);
    if (orderSwitched) console.PressExtended(textmode::ScanF10).Type("2");
    console.PressExtended(ScanAltX);
    const ProgramEnd end = RunProgram(Path(), PosixFileSystem::Instance(), screen);
    if (orderSwitched) {
      EXPECT_EQ(end.ExitCode, 1);
      ASSERT_FALSE(end.FailureText.empty());
      EXPECT_EQ(end.FailureText.substr(end.FailureText.rfind('\n', end.FailureText.size() - 2)),
                "\nNo person was changed, so nothing is lost.\n");
    } else {
      EXPECT_EQ(end.ExitCode, 0) << end.FailureText;
      EXPECT_EQ(console.Beeps(), 0);
    }
    EXPECT_TRUE(RescueNamedIn(end.FailureText, KeptIn).empty());
    EXPECT_EQ(ReadFile(Path()), DirectoryBytes(old));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_.Path()), fs::directory_iterator()), 1);
    EXPECT_TRUE(fs::is_empty(data_.Path()));
  }
}

}  // namespace
}  // namespace tellora::reliability
