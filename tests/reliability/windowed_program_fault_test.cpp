// The windowed program when its save at the end fails: a beep and a
// warning that names the failure, the choice to try again, and the old
// file whole when the user gives up.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QMessageBox>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <ostream>

#include "classlib/message_box.h"
#include "gui_test_support.h"
#include "tests/reliability/reliability_support.h"
#include "tests/support/faulty_file_system.h"

namespace tellora::reliability {
namespace {

namespace fs = std::filesystem;

// AnswerWarnings() answers every message box that opens from now on, in
// turn with the answers given and then with Cancel, and keeps their texts.
void AnswerWarnings(std::vector<QMessageBox::StandardButton> answers,
                    std::vector<std::string>& texts) {
  testing::WhenModalOpens([answers = std::move(answers), &texts](QWidget* box) mutable {
    texts.push_back(testing::MessageText(box));
    const std::size_t n = texts.size() - 1;
    const QMessageBox::StandardButton answer =
        n < answers.size() ? answers[n] : QMessageBox::Cancel;
    // Set up before the click, while this box is still the one open.
    AnswerWarnings(std::move(answers), texts);
    testing::ClickButton(box, answer);
  });
}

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

class WindowedProgramSaveFault : public ::testing::TestWithParam<WindowedFault> {};

TEST_P(WindowedProgramSaveFault, WarnsAndKeepsTheOldFileOrSavesOnRetry) {
  const WindowedFault& fault = GetParam();
  TemporaryFolder folder;
  const fs::path path = folder.File();
  const std::string oldBytes = DirectoryBytes(SmallDirectory(3, "Old"));
  WriteFile(path, oldBytes);
  FaultyFileSystem fileSystem(fault.step, fault.error, fault.persistence);
  const std::size_t beeps = classlib::BeepLog().size();

  testing::RunningProgram program(folder.Path(), fileSystem);
  program.Phone()->setFocus();
  program.Phone()->selectAll();
  QTest::keyClicks(program.Phone(), "555");
  std::vector<std::string> warnings;
  AnswerWarnings({fault.answer}, warnings);
  program.End();

  ASSERT_EQ(warnings.size(), 1u) << "one warning, then the answer holds";
  EXPECT_NE(warnings[0].find("Could not write to file TLRCARD.DAT!"), std::string::npos);
  EXPECT_NE(warnings[0].find(fault.said), std::string::npos) << warnings[0];
  EXPECT_EQ(classlib::BeepLog().size(), beeps + 1);
  EXPECT_FALSE(NewFileLeftBeside(path));
  if (fault.answer == QMessageBox::Retry) {
    const Directory saved = ParseDirectory(ReadFile(path), LoadRules::Windows);
    ASSERT_EQ(saved.Count(), 3);
    EXPECT_EQ(saved[0].Phone, "555");
  } else {
    EXPECT_EQ(ReadFile(path), oldBytes);
  }
}

INSTANTIATE_TEST_SUITE_P(Steps, WindowedProgramSaveFault, ::testing::ValuesIn(WindowedFaults),
                         CaseName);

// Files the program may not replace: it warns once the user gives up, and
// the file or folder stays as it was.
TEST(WindowedProgramKeepsWhatItMayNotReplace, ReadOnlyFileAndFolderNamedLikeTheFile) {
  TemporaryFolder readOnly;
  const std::string oldBytes = DirectoryBytes(SmallDirectory(2, "Kept"));
  WriteFile(readOnly.File(), oldBytes);
  ::chmod(readOnly.File().c_str(), 0444);
  TemporaryFolder folderNamed;
  fs::create_directory(folderNamed.File());

  struct Case {
    const TemporaryFolder& folder;
    const char* said;
  };
  for (const Case& c : {Case{readOnly, "it is read only"},
                        Case{folderNamed, "it could not be read at start-up, so it is kept"}}) {
    testing::RunningProgram program(c.folder.Path());
    std::vector<std::string> warnings;
    AnswerWarnings({QMessageBox::Retry, QMessageBox::Cancel}, warnings);
    program.End();
    testing::CancelPendingAnswers();
    ASSERT_EQ(warnings.size(), 2u) << "a retry that cannot help warns again";
    EXPECT_NE(warnings[1].find(c.said), std::string::npos) << warnings[1];
  }
  EXPECT_EQ(ReadFile(readOnly.File()), oldBytes);
  EXPECT_TRUE(fs::is_directory(folderNamed.File()));
}

}  // namespace
}  // namespace tellora::reliability
