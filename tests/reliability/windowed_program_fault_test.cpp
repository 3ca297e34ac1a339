// The windowed program when its save at the end fails: a beep and a
// warning that names the failure, the choice to try again, and when the
// user gives up the old file whole and the session's directory in a rescue
// file that a second box names. A file that another program changed is
// kept or replaced as the user says; on a signal nobody is asked.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <ostream>

#include "core/sort_order.h"
#include "tests/reliability/reliability_support.h"
#include "tests/support/faulty_file_system.h"
#include "windows/classlib/message_box.h"
#include "windows/tests/gui_test_support.h"

namespace tellora::reliability {
namespace {

namespace fs = std::filesystem;
using testing::ScopedVariable;

// The buttons of the box for a file another program changed.
constexpr QMessageBox::StandardButton KeepBoth = QMessageBox::Save;
constexpr QMessageBox::StandardButton Replace = QMessageBox::Discard;

const std::string KeptIn = "This directory is kept in\n";

// AnswerWarnings() answers every message box that opens from now on, in
// turn with the answers given and then with the box's cancelling answer,
// and keeps their texts.
void AnswerWarnings(std::vector<QMessageBox::StandardButton> answers,
                    std::vector<std::string>& texts) {
  testing::WhenModalOpens([answers = std::move(answers), &texts](QWidget* box) mutable {
    texts.push_back(testing::MessageText(box));
    const std::size_t n = texts.size() - 1;
    // Set up before the click, while this box is still the one open.
    AnswerWarnings(answers, texts);
    if (n < answers.size()) {
      testing::ClickButton(box, answers[n]);
    } else {
      qobject_cast<QMessageBox*>(box)->escapeButton()->click();
    }
  });
}

// The old file's persons with the first one's telephone replaced, as
// TypeThePhone() leaves them.
Directory WithPhone(Directory directory) {
  directory[0].Phone = "555";
  return directory;
}

void TypeThePhone(testing::RunningProgram& program) {
  program.Phone()->setFocus();
  program.Phone()->selectAll();
  QTest::keyClicks(program.Phone(), "555");
}

// A TLRCARD.DAT of three persons, and a data folder of the test's own for
// the rescue files that cannot go beside it.
class WindowedProgramEnd : public ::testing::Test {
 protected:
  WindowedProgramEnd() { WriteFile(Path(), OldBytes()); }

  fs::path Path() const { return folder_.File(); }
  std::string OldBytes() const { return DirectoryBytes(old_); }

  // EndAnswering() ends the program, answering its boxes; the exit code.
  int EndAnswering(testing::RunningProgram& program,
                   std::vector<QMessageBox::StandardButton> answers) {
    AnswerWarnings(std::move(answers), warnings_);
    const int code = program.App().Shutdown();
    program.End();
    testing::CancelPendingAnswers();
    return code;
  }

  TemporaryFolder folder_;
  TemporaryFolder data_;
  ScopedVariable data_home_{"XDG_DATA_HOME", data_.Path().string()};
  Directory old_ = ParseDirectory(DirectoryBytes(SmallDirectory(3, "Old")), LoadRules::Windows);
  std::vector<std::string> warnings_;
};

struct WindowedFault {
  const char* name;
  SaveStep step;
  int error;
  Persistence persistence;
  QMessageBox::StandardButton answer;
  const char* said;
};

const WindowedFault WindowedFaults[] = {
    {"CreateEIOGivenUp", SaveStep::Create, EIO, Persistence::FromThenOn, QMessageBox::Cancel,
     "the new file could not be created (Input/output error)"},
    {"WriteENOSPCGivenUp", SaveStep::Write, ENOSPC, Persistence::FromThenOn, QMessageBox::Cancel,
     "writing the new file failed (No space left on device)"},
    {"SyncEIOGivenUp", SaveStep::Sync, EIO, Persistence::FromThenOn, QMessageBox::Cancel,
     "could not be flushed to disk (Input/output error)"},
    {"RenameEDQUOTGivenUp", SaveStep::Rename, EDQUOT, Persistence::FromThenOn, QMessageBox::Cancel,
     "could not replace the old one (Disk quota exceeded)"},
    {"WriteENOSPCTriedAgain", SaveStep::Write, ENOSPC, Persistence::Once, QMessageBox::Retry,
     "writing the new file failed (No space left on device)"},
};

// Test names in the output show the case by its name.
std::ostream& operator<<(std::ostream& out, const WindowedFault& c) { return out << c.name; }

class WindowedProgramSaveFault : public WindowedProgramEnd,
                                 public ::testing::WithParamInterface<WindowedFault> {};

TEST_P(WindowedProgramSaveFault, WarnsKeepsTheOldFileAndRescuesTheSessionOrSavesOnRetry) {
  const WindowedFault& fault = GetParam();
  // The disk that holds TLRCARD.DAT is broken; the data folder's is not.
  FaultyFileSystem fileSystem(fault.step, fault.error, fault.persistence);
  fileSystem.OnlyIn(folder_.Path());
  const std::size_t beeps = classlib::BeepLog().size();

  testing::RunningProgram program(folder_.Path(), fileSystem);
  TypeThePhone(program);
  const int code = EndAnswering(program, {fault.answer});

  ASSERT_GE(warnings_.size(), 1u);
  EXPECT_NE(warnings_[0].find("Could not write to file TLRCARD.DAT!"), std::string::npos);
  EXPECT_NE(warnings_[0].find(fault.said), std::string::npos) << warnings_[0];
  EXPECT_EQ(classlib::BeepLog().size(), beeps + 1);
  EXPECT_FALSE(NewFileLeftBeside(Path()));
  if (fault.answer == QMessageBox::Retry) {
    EXPECT_EQ(code, 0);
    EXPECT_EQ(warnings_.size(), 1u);
    EXPECT_EQ(ParseDirectory(ReadFile(Path()), LoadRules::Windows), WithPhone(old_));
  } else {
    EXPECT_EQ(code, 1);
    ASSERT_EQ(warnings_.size(), 2u) << "the warning, then where the directory went";
    const fs::path rescue = RescueNamedIn(warnings_[1], KeptIn);
    EXPECT_EQ(rescue.parent_path(), data_.Path() / "tellora") << warnings_[1];
    EXPECT_EQ(ParseDirectory(ReadFile(rescue), LoadRules::Windows), WithPhone(old_));
    EXPECT_EQ(ReadFile(Path()), OldBytes());
  }
}

INSTANTIATE_TEST_SUITE_P(Steps, WindowedProgramSaveFault, ::testing::ValuesIn(WindowedFaults),
                         CaseName);

// Files the program may not replace: it warns once the user gives up, and
// the file or folder stays as it was; the session changed no person, so
// there is nothing to rescue. A read-only file that already holds what
// the program would write needs no save at all.
TEST(WindowedProgramKeepsWhatItMayNotReplace, ReadOnlyFileAndFolderNamedLikeTheFile) {
  const Directory kept = SmallDirectory(2, "Kept");
  const Directory turnedRound = testing::DirectoryOf({kept[1], kept[0]});
  TemporaryFolder inOrder;
  TemporaryFolder outOfOrder;
  for (const auto& [folder, directory] :
       {std::pair{&inOrder, &kept}, std::pair{&outOfOrder, &turnedRound}}) {
    WriteFile(folder->File(), DirectoryBytes(*directory));
    ::chmod(folder->File().c_str(), 0444);
  }
  TemporaryFolder folderNamed;
  fs::create_directory(folderNamed.File());

  struct Case {
    const TemporaryFolder& folder;
    const char* said;  // nullptr: no warning, and the program ends with 0
  };
  for (const Case& c : {Case{inOrder, nullptr}, Case{outOfOrder, "it is read only"},
                        Case{folderNamed, "it could not be read at start-up, so it is kept"}}) {
    SCOPED_TRACE(c.said != nullptr ? c.said : "nothing to save");
    testing::RunningProgram program(c.folder.Path());
    std::vector<std::string> warnings;
    AnswerWarnings({QMessageBox::Retry, QMessageBox::Cancel}, warnings);
    EXPECT_EQ(program.App().Shutdown(), c.said != nullptr ? 1 : 0);
    program.End();
    testing::CancelPendingAnswers();
    if (c.said != nullptr) {
      ASSERT_EQ(warnings.size(), 2u) << "a retry that cannot help warns again";
      EXPECT_NE(warnings[1].find(c.said), std::string::npos) << warnings[1];
    } else {
      EXPECT_TRUE(warnings.empty());
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(c.folder.Path()), fs::directory_iterator()), 1);
  }
  EXPECT_EQ(ReadFile(inOrder.File()), DirectoryBytes(kept));
  EXPECT_EQ(ReadFile(outOfOrder.File()), DirectoryBytes(turnedRound));
  EXPECT_TRUE(fs::is_directory(folderNamed.File()));
}

// Every way the save fails for good, given up with Cancel: the rescue
// file holds exactly the directory the program held. User 65534 runs the
// program where root could write anything.
struct RescueCase {
  const char* name;
  bool asNobody;
  mode_t fileMode;
  bool folderWritable;
  bool smallDisk;
  const char* said;
};

const RescueCase RescueCases[] = {
    {"ReadOnlyFile", false, 0444, true, false, "it is read only"},
    {"FileUnreadableAtStart", true, 0200, true, false, "could not be read at start-up"},
    {"FolderNotWritable", true, 0666, false, false, "could not be created (Permission denied)"},
    {"FullDisk", false, 0644, true, true, "No space left on device"},
};

std::ostream& operator<<(std::ostream& out, const RescueCase& c) { return out << c.name; }

class WindowedProgramRescue : public WindowedProgramEnd,
                              public ::testing::WithParamInterface<RescueCase> {};

TEST_P(WindowedProgramRescue, KeepsTheSessionInAFileTheSecondBoxNames) {
  const RescueCase& c = GetParam();
  if (c.asNobody && ::geteuid() != 0) GTEST_SKIP() << "needs root to act as user 65534";
  fs::path path = Path();
  Directory held = old_;
  std::optional<SmallDisk> disk;
  if (c.smallDisk) {
    disk.emplace(folder_ / "disk");
    if (!disk->WhyNot().empty()) GTEST_SKIP() << disk->WhyNot();
    // 1100 full persons, some 710 KB: no room for a second copy beside it.
    path = disk->Path() / DirectoryFileName;
    held = ParseDirectory(DirectoryBytes(FullDirectory(1100, 3)), LoadRules::Windows);
    WriteFile(path, DirectoryBytes(held));
    SortByListKeys(held, true);  // as the program shows them
  }
  const std::string oldBytes = ReadFile(path);
  constexpr uid_t Nobody = 65534;
  if (c.asNobody) {
    fs::permissions(folder_.Path(), fs::perms(0755));
    ASSERT_EQ(::chown(path.c_str(), Nobody, Nobody), 0);
    ASSERT_EQ(::chown(data_.Path().c_str(), Nobody, Nobody), 0);
    if (c.folderWritable) {
      ASSERT_EQ(::chown(folder_.Path().c_str(), Nobody, Nobody), 0);
    }
  }
  ::chmod(path.c_str(), c.fileMode);
  // What the program shows at start: the default person for a file it
  // could not read.
  if (c.fileMode == 0200) held = ParseDirectory("", LoadRules::Windows);

  int code = -1;
  {
    std::optional<ActingAsNobody> nobody;
    if (c.asNobody) {
      ASSERT_TRUE(nobody.emplace().Works());
    }
    testing::RunningProgram program(path.parent_path(), PosixFileSystem::Instance());
    TypeThePhone(program);
    code = EndAnswering(program, {QMessageBox::Cancel});
  }
  EXPECT_EQ(code, 1);
  ASSERT_EQ(warnings_.size(), 2u);
  EXPECT_NE(warnings_[0].find(c.said), std::string::npos) << warnings_[0];
  const fs::path rescue = RescueNamedIn(warnings_[1], KeptIn);
  EXPECT_EQ(rescue.parent_path(),
            c.folderWritable && !c.smallDisk ? path.parent_path() : data_.Path() / "tellora");
  EXPECT_EQ(ParseDirectory(ReadFile(rescue), LoadRules::Windows), WithPhone(held));
  ::chmod(path.c_str(), 0600);
  EXPECT_EQ(ReadFile(path), oldBytes);
}

INSTANTIATE_TEST_SUITE_P(EveryFailure, WindowedProgramRescue, ::testing::ValuesIn(RescueCases),
                         CaseName);

// SaveAsAnotherProgram() loads and saves the file in a process of its own,
// as another program ending on it does.
void SaveAsAnotherProgram(const fs::path& path, const Directory& directory) {
  const pid_t child = ::fork();
  if (child == 0) {
    DirectoryFile file(path, LoadRules::TextMode);
    (void)file.Load();
    ::_exit(file.Save(directory).Ok() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(WindowedProgramEnd, AFileAnotherProgramChangedIsKeptBesideTheSessionsOrReplaced) {
  const Directory other = SmallDirectory(2, "Other");
  for (QMessageBox::StandardButton answer : {KeepBoth, Replace}) {
    SCOPED_TRACE(answer == KeepBoth ? "keep both" : "replace");
    WriteFile(Path(), OldBytes());
    warnings_.clear();
    testing::RunningProgram program(folder_.Path());
    TypeThePhone(program);
    SaveAsAnotherProgram(Path(), other);
    const int code = EndAnswering(program, {answer});
    ASSERT_GE(warnings_.size(), 1u);
    EXPECT_NE(warnings_[0].find("TLRCARD.DAT was changed by another program"), std::string::npos)
        << warnings_[0];
    if (answer == KeepBoth) {
      EXPECT_EQ(code, 1);
      ASSERT_EQ(warnings_.size(), 2u);
      EXPECT_EQ(ReadFile(Path()), DirectoryBytes(other));
      const fs::path rescue = RescueNamedIn(warnings_[1], KeptIn);
      EXPECT_EQ(rescue.parent_path(), folder_.Path());
      EXPECT_EQ(ParseDirectory(ReadFile(rescue), LoadRules::Windows), WithPhone(old_));
      fs::remove(rescue);
    } else {
      EXPECT_EQ(code, 0);
      EXPECT_EQ(warnings_.size(), 1u);
      EXPECT_EQ(ParseDirectory(ReadFile(Path()), LoadRules::Windows), WithPhone(old_));
    }
  }
}

// A signal ends the run with an edit made: the file is saved, or, when it
// cannot be, nobody is asked: the rescue file and a line on standard
// error, and the exit code 1.
TEST_F(WindowedProgramEnd, EveryEndingSignalSavesOrRescuesWithoutAsking) {
  for (int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) {
    for (bool failing : {false, true}) {
      SCOPED_TRACE(std::string(strsignal(signal)) + (failing ? ", read-only file" : ""));
      // The round before may have left it read-only, which only root writes.
      fs::remove(Path());
      WriteFile(Path(), OldBytes());
      ::chmod(Path().c_str(), failing ? 0444 : 0644);
      warnings_.clear();
      testing::RunningProgram program(folder_.Path());
      QTimer::singleShot(0, [&] {
        TypeThePhone(program);
        std::raise(signal);
      });
      program.App().MessageLoop();
      ::testing::internal::CaptureStderr();
      const int code = EndAnswering(program, {});
      const std::string errors = ::testing::internal::GetCapturedStderr();
      EXPECT_TRUE(warnings_.empty()) << warnings_.front();
      if (!failing) {
        EXPECT_EQ(code, 0);
        EXPECT_EQ(ParseDirectory(ReadFile(Path()), LoadRules::Windows), WithPhone(old_));
        EXPECT_EQ(errors, "");
        continue;
      }
      EXPECT_EQ(code, 1);
      EXPECT_EQ(ReadFile(Path()), OldBytes());
      EXPECT_EQ(errors.rfind("tlrgui: Could not write ", 0), 0u) << errors;
      const fs::path rescue = RescueNamedIn(errors, KeptIn);
      EXPECT_EQ(rescue.parent_path(), folder_.Path()) << errors;
      EXPECT_EQ(ParseDirectory(ReadFile(rescue), LoadRules::Windows), WithPhone(old_));
      fs::remove(rescue);
    }
  }
}

}  // namespace
}  // namespace tellora::reliability
