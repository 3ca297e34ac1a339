/*
 * Checks the main window against the directory file: a test puts a file into a temporary folder,
 * starts the program on it in the same process, acts by keys, mouse and menu commands, and
 * compares the controls, the directory in memory and the bytes on disk. The file is saved when the
 * application ends, so End() comes before a look at what was saved. Where the program has to run
 * its own message loop, the input is queued with a zero timer first, because the loop does not
 * return until the program ends. Answers to modal boxes are likewise registered before the step
 * that opens them.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QMenuBar>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/directory_file.h"
#include "tests/support/faulty_file_system.h"
#include "windows/classlib/code_page.h"
#include "windows/classlib/frame_window.h"
#include "windows/classlib/message_box.h"
#include "windows/resources/ids.h"
#include "windows/tests/gui_test_support.h"

namespace tellora::testing {
namespace {

using namespace resources;

// GoogleTest makes a new fixture for each test, so each one starts with a folder of its own and no
// directory file until it writes one.
class MainDialogTest : public ::testing::Test {
 protected:
  void WriteDirectory(const Directory& directory) {
    WriteFile(folder_.File(), DirectoryBytes(directory));
  }
  // Reads the disk, not the program's memory, so typed changes show here only after a save.
  Directory FileDirectory() const {
    return ParseDirectory(ReadFile(folder_.File()), LoadRules::Windows);
  }
  // The person of the file whose surname this is.
  Person FilePerson(const std::string& surname) const {
    // The named local keeps the directory alive while the loop refers to its persons.
    const Directory directory = FileDirectory();
    for (const Person& person : directory.Persons())
      if (person.Surname == surname) return person;
    // The failure is recorded without ending the test; the empty person returned lets the caller's
    // comparisons go on. With several persons of one surname the first is given.
    ADD_FAILURE() << "no " << surname << " in the file";
    return {};
  }

  // Outlives a RunningProgram that is local to a test, so the save made when that program is
  // destroyed still finds its folder.
  TemporaryFolder folder_;
};

TEST_F(MainDialogTest, WithoutAFileShowsTheDefaultPersonAndWritesIt) {
  RunningProgram program(folder_.Path());
  EXPECT_EQ(program.ListTexts(), std::vector<std::string>{"NOBODY, Neville"});
  EXPECT_EQ(program.NameList()->currentRow(), 0);
  EXPECT_EQ(program.Address()->toPlainText(), "");
  EXPECT_EQ(program.Phone()->text(), "");
  EXPECT_EQ(program.EMail()->text(), "");
  EXPECT_EQ(program.Comments()->toPlainText(), "");
  program.End();
  // The length is given because the text holds zero bytes and would otherwise end at its first
  // one. It adds up as 2 bytes in front, 7 for Nobody and its zero, 8 for Neville and its zero,
  // and one zero for each of the four empty fields: 2 + 7 + 8 + 4 = 21.
  EXPECT_EQ(ReadFile(folder_.File()), std::string("\0\1Nobody\0Neville\0\0\0\0\0", 21));
}

// A directory file that is there but cannot be read, and why.
struct UnreadableFile {
  // Becomes the end of the test's name, so it may hold only letters, digits and underscores.
  const char* Name;
  // The system's own words for the error, looked for in the notice.
  const char* Cause;
  bool NotReadable;  // a file its user may not read, else a folder of its name
};

// GoogleTest prints the parameter with this instead of dumping its bytes.
std::ostream& operator<<(std::ostream& out, const UnreadableFile& file) { return out << file.Name; }

class UnreadableFileTest : public MainDialogTest,
                           public ::testing::WithParamInterface<UnreadableFile> {
 protected:
  // Load() starts the program on the file; root loads it as user 65534,
  // whom the file's mode keeps out as it keeps out its own user.
  std::unique_ptr<TelloraApp> Load(const std::filesystem::path& file) {
    // Root is not held back by a file's mode, so under root the case would find the file readable.
    const bool asNobody = GetParam().NotReadable && ::geteuid() == 0;
    // Only the effective user changes; the real one stays root, which is what allows the way back
    // below. A null result ends the test at its ASSERT_NE.
    if (asNobody && ::seteuid(65534) != 0) return nullptr;
    auto app = std::make_unique<TelloraApp>(file);
    if (asNobody && ::seteuid(0) != 0) ADD_FAILURE() << "could not act as root again";
    return app;
  }
};

// At start-up, before any key, a message box names the file and the
// cause, and says that the file is kept and where the session goes.
TEST_P(UnreadableFileTest, IsNamedAtStartWithItsCauseAndWhereTheSessionGoes) {
  // The letter outside ASCII also checks that the path reaches the message box undamaged.
  const std::filesystem::path folder = folder_ / "M\u00fcller";
  std::filesystem::create_directory(folder);
  const std::filesystem::path file = folder / DirectoryFileName;
  if (GetParam().NotReadable) {
    // Mode 0200 lets the owner write but not read. The temporary folder is opened to 0755 so that
    // user 65534 can pass through it and is stopped by the file's mode, not by the folder's.
    WriteFile(file, DirectoryBytes(NamesDirectory({{"Kept", "Karl"}})));
    ::chmod(file.c_str(), 0200);
    ::chmod(folder_.Path().c_str(), 0755);
  } else {
    // A folder with the file's name exists but cannot be read as a file.
    std::filesystem::create_directory(file);
  }
  std::unique_ptr<TelloraApp> app = Load(file);
  ASSERT_NE(app, nullptr);
  QString notice;
  bool mainWindowShown = false;
  // Runs inside Run(), once the notice is open. It has to close the main window after the notice,
  // or Run() would not return.
  WhenModalOpens([&](QWidget* box) {
    notice = qobject_cast<QMessageBox*>(box)->text();
    mainWindowShown = app->GetMainWindow()->Widget()->isVisible();
    ClickButton(box, QMessageBox::Ok);
    app->GetMainWindow()->CloseWindow();
  });
  // Without a notice the main window is closed after ten seconds, and the expectations on the
  // empty text fail instead of the test hanging.
  QTimer noNotice;  // ends the run when no box comes
  noNotice.setSingleShot(true);
  QObject::connect(&noNotice, &QTimer::timeout, [&] { app->GetMainWindow()->CloseWindow(); });
  noNotice.start(std::chrono::seconds(10));
  app->Run();
  SeenMessage refusal;
  // Registered only now, as the first answer was meant for the start-up notice. Cancel declines to
  // go on with the save, and the exit code is to be 1.
  AnswerNextMessage(QMessageBox::Cancel, refusal);
  EXPECT_EQ(app->Shutdown(), 1);
  EXPECT_TRUE(mainWindowShown);
  // The line break in the last part pins the folder to the start of a line of its own.
  for (const std::string& part :
       {file.string(), std::string(GetParam().Cause), std::string("file is kept as it is"),
        "changes go to a file of their own in\n" + folder.string()}) {
    EXPECT_TRUE(notice.contains(QString::fromStdString(part)))
        << "no \"" << part << "\" in: " << notice.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Causes, UnreadableFileTest,
                         ::testing::Values(UnreadableFile{"Folder", "Is a directory", false},
                                           UnreadableFile{"NotReadable", "Permission denied",
                                                          true}),
                         [](const auto& testInfo) { return std::string(testInfo.param.Name); });

TEST_F(MainDialogTest, AFileInFirstNamesOrderIsListedBySurnameWithEntryZeroShown) {
  Directory directory = NamesDirectory({{"Smith", "Anna"}, {"Brown", "Zoe"}, {"Jones", "Zack"}});
  // Brown is second in the file but first in the list, so this number in the box shows that the
  // row and the person shown still belong together after sorting.
  directory[1].Phone = "0171 555";
  WriteDirectory(directory);
  RunningProgram program(folder_.Path());
  EXPECT_EQ(program.ListTexts(),
            (std::vector<std::string>{"BROWN, Zoe", "JONES, Zack", "SMITH, Anna"}));
  EXPECT_EQ(program.NameList()->currentRow(), 0);
  EXPECT_EQ(program.Phone()->text(), "0171 555");
  // Closed without a change, the file is written again in surname order.
  program.End();
  const Directory saved = FileDirectory();
  ASSERT_EQ(saved.Count(), 3);
  EXPECT_EQ(saved[0].Surname, "Brown");
  EXPECT_EQ(saved[0].Phone, "0171 555");
  EXPECT_EQ(saved[1].Surname, "Jones");
  EXPECT_EQ(saved[2].Surname, "Smith");
}

// As the list has no horizontal scroll bar, a name too long for it runs
// on to its right edge and is cut there, with no ellipsis: in the middle of
// the list and as its last entry alike.
TEST_F(MainDialogTest, ALongNameIsCutAtTheListsEdgeWithoutAScrollBar) {
  const char* const longName = "Wwwwwwwwwwwwwwwwwwwwwwwwwwwwww";
  // Entry 1 is the long name in both rounds; in the second round the last entry is long too.
  for (const char* lastSurname : {"Zee", longName}) {
    // The program of the round before saved its file when it went out of scope.
    std::filesystem::remove(folder_.File());
    WriteDirectory(NamesDirectory({{"Brown", "Bo"}, {longName, "Wwwwww"}, {lastSurname, "Zo"}}));
    RunningProgram program(folder_.Path());
    QListWidget* list = program.NameList();
    // Lets pending layout and paint events run before the scroll bar and the picture are looked
    // at.
    QCoreApplication::processEvents();
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible()) << "last " << lastSurname;
    const QImage shown = list->viewport()->grab().toImage();
    // The entry may reach beyond the viewport; cut to the picture, its right edge is the last
    // column that shows.
    const QRect entry = list->visualItemRect(list->item(1)).intersected(shown.rect());
    ASSERT_FALSE(entry.isEmpty());
    bool inkAtTheEdge = false;
    // Three columns are searched, since a single one could fall between two strokes. Row 0 has the
    // highlight, so dark pixels in entry 1 come from its letters.
    for (int x = entry.right() - 2; x <= entry.right(); ++x)
      for (int y = entry.top(); y <= entry.bottom(); ++y)
        inkAtTheEdge = inkAtTheEdge || qGray(shown.pixel(x, y)) < 128;
    EXPECT_TRUE(inkAtTheEdge) << "the long name stops short of the edge; last " << lastSurname;
  }
}

TEST_F(MainDialogTest, TypingIntoEachBoxGoesIntoTheSelectedPersonAndTheFile) {
  WriteDirectory(NamesDirectory({{"Adams", "Ann"}, {"Baker", "Bob"}}));
  RunningProgram program(folder_.Path());
  QTest::keyClicks(program.Address(), "1 High St");
  QTest::keyClicks(program.Phone(), "555 12");
  QTest::keyClicks(program.EMail(), "ann@x.org");
  QTest::keyClicks(program.Comments(), "Met in Leeds");
  // Going to Baker and back makes the boxes show what was stored for Adams, not what was left
  // standing in them.
  program.ClickEntry(1);
  EXPECT_EQ(program.Phone()->text(), "");
  program.ClickEntry(0);
  EXPECT_EQ(program.Address()->toPlainText(), "1 High St");
  EXPECT_EQ(program.Phone()->text(), "555 12");
  EXPECT_EQ(program.EMail()->text(), "ANN@X.ORG");
  EXPECT_EQ(program.Comments()->toPlainText(), "Met in Leeds");
  // A selection shows each box from its beginning, so the cursor is moved to the end first;
  // Backspace then turns "555 12" into "555 1".
  QTest::keyClick(program.Phone(), Qt::Key_End);
  QTest::keyClick(program.Phone(), Qt::Key_Backspace);
  program.End();
  Person adams = FilePerson("Adams");
  EXPECT_EQ(adams.Address, "1 High St");
  EXPECT_EQ(adams.Phone, "555 1");
  EXPECT_EQ(adams.EMail, "ANN@X.ORG");
  EXPECT_EQ(adams.Comments, "Met in Leeds");
  EXPECT_EQ(FilePerson("Baker").Phone, "");
}

// At start-up and after a click alike, whatever is long is shown from its
// beginning: the first lines of the address and the comments, the first
// characters of the other two.
TEST_F(MainDialogTest, EachBoxShowsTheBeginningOfItsTextAfterASelection) {
  Directory directory = NamesDirectory({{"Adams", "Ann"}, {"Baker", "Bob"}});
  for (Person& person : directory.Persons()) {
    // Twelve lines, and below 60 characters or more, are meant to be more than the boxes can show
    // at once; a shorter text would pass without testing anything.
    for (int line = 1; line <= 12; ++line) {
      person.Address += "Line " + std::to_string(line) + "\r\n";
      person.Comments += "Note " + std::to_string(line) + "\r\n";
    }
    person.Phone = std::string(60, '7');
    person.EMail = std::string(60, 'M') + "@EXAMPLE.ORG";
  }
  WriteDirectory(directory);
  RunningProgram program(folder_.Path());
  // A point just inside the corner: if the character under it is number 0, the box is not
  // scrolled.
  const QPoint topLeft(4, 4);
  for (int row : {0, 1}) {
    program.ClickEntry(row);
    EXPECT_EQ(program.Address()->cursorForPosition(topLeft).position(), 0) << "row " << row;
    EXPECT_EQ(program.Comments()->cursorForPosition(topLeft).position(), 0) << "row " << row;
    for (QLineEdit* box : {program.Phone(), program.EMail()})
      EXPECT_EQ(box->cursorPositionAt(QPoint(4, box->height() / 2)), 0) << "row " << row;
  }
}

TEST_F(MainDialogTest, KeysInTheListShowThePersonTheyReach) {
  Directory directory = NamesDirectory({{"Adams", "Ann"}, {"Baker", "Bob"}, {"Cole", "Cy"}});
  directory[2].Phone = "3";
  WriteDirectory(directory);
  RunningProgram program(folder_.Path());
  QTest::keyClick(program.NameList(), Qt::Key_End);
  EXPECT_EQ(program.Phone()->text(), "3");
  // Baker stands before Cole, where End left the list, so the search by letter has to wrap round.
  QTest::keyClick(program.NameList(), Qt::Key_B);
  EXPECT_EQ(program.SelectedText(), "BAKER, Bob");
}

// Wide letters fill the telephone box long before 80 of them; the e-mail
// box scrolls sideways and takes them all.
TEST_F(MainDialogTest, TheTelephoneBoxStopsWhenFullAndTheEMailBoxScrolls) {
  RunningProgram program(folder_.Path());
  const QString wide(80, 'W');
  // The log is not emptied between tests, so only its growth counts.
  const std::size_t beepsBefore = classlib::BeepLog().size();
  QTest::keyClicks(program.Phone(), wide);
  const std::size_t beepsWhenFull = classlib::BeepLog().size();
  EXPECT_GT(beepsWhenFull, beepsBefore) << "the full telephone box refuses the rest with a beep";
  QTest::keyClicks(program.EMail(), wide);
  EXPECT_EQ(classlib::BeepLog().size(), beepsWhenFull) << "a box with room beeps at nothing";
  const Person& person = program.App().GetDirectory()[0];
  // How many letters fit depends on the font, so only bounds are checked: more than 5 and fewer
  // than the 80 typed.
  EXPECT_GT(person.Phone.size(), 5u);
  EXPECT_LT(person.Phone.size(), 80u);
  // The refused letters must be missing from the box and from the stored person alike.
  EXPECT_EQ(person.Phone, program.Phone()->text().toStdString());
  EXPECT_EQ(person.EMail, std::string(80, 'W'));
}

TEST_F(MainDialogTest, MnemonicsReachTheirBoxesAndTabFollowsTheTemplate) {
  RunningProgram program(folder_.Path());
  // Without an active window there is no focus widget to read or to send keys to.
  ASSERT_TRUE(QTest::qWaitForWindowActive(program.Frame()));
  auto focusedId = [] {
    QWidget* focus = QApplication::focusWidget();
    // The id is kept on the widget as a property; 0 stands for no focus or for a widget without
    // one.
    return focus != nullptr ? focus->property("controlId").toInt() : 0;
  };
  EXPECT_EQ(focusedId(), IDC_NAMELIST);
  // The list comes last so that the walk by Tab below starts from it.
  const std::pair<Qt::Key, int> mnemonics[] = {{Qt::Key_D, IDC_ADDRESS},
                                               {Qt::Key_P, IDC_PHONE},
                                               {Qt::Key_E, IDC_EMAIL},
                                               {Qt::Key_C, IDC_COMMENTS},
                                               {Qt::Key_N, IDC_NAMELIST}};
  for (auto [key, id] : mnemonics) {
    QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
    EXPECT_EQ(focusedId(), id) << "Alt+" << QKeySequence(key).toString().toStdString();
  }
  std::vector<int> forward;
  // Five steps go once round the five controls and end on the list again.
  for (int step = 0; step < 5; ++step) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    forward.push_back(focusedId());
  }
  EXPECT_EQ(forward,
            (std::vector<int>{IDC_ADDRESS, IDC_PHONE, IDC_EMAIL, IDC_COMMENTS, IDC_NAMELIST}));
  // Qt reports Shift+Tab as a key of its own, Key_Backtab. From the list it wraps back to the
  // comments.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(focusedId(), IDC_COMMENTS);
}

// F10 opens the File menu wherever the focus is; the arrows go on from it
// to the other menus.
TEST_F(MainDialogTest, F10OpensTheMenuBar) {
  RunningProgram program(folder_.Path());
  ASSERT_TRUE(QTest::qWaitForWindowActive(program.Frame()));
  const QList<QAction*> menus = program.Frame()->menuBar()->actions();
  for (QWidget* focus :
       {static_cast<QWidget*>(program.NameList()), static_cast<QWidget*>(program.Address())}) {
    focus->setFocus();
    QTest::keyClick(focus, Qt::Key_F10);
    EXPECT_EQ(QApplication::activePopupWidget(), menus[0]->menu())
        << focus->metaObject()->className();
    // The keys below need an open menu to go to; the failed expectation above has already been
    // recorded.
    if (QApplication::activePopupWidget() == nullptr) continue;
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Right);
    EXPECT_EQ(QApplication::activePopupWidget(), menus[1]->menu());
    // The first Escape closes the menu, the second takes the keyboard away from the menu bar. In
    // the dialog Escape ends the program, so the check after the loop makes sure the window is
    // still there.
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QTest::keyClick(program.Frame()->menuBar(), Qt::Key_Escape);
  }
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_TRUE(program.Frame()->isVisible());
}

TEST_F(MainDialogTest, LettersTypedIntoTheEMailBoxAreCapitals) {
  RunningProgram program(folder_.Path());
  QTest::keyClicks(program.EMail(), "abc");
  EXPECT_EQ(program.EMail()->text(), "ABC");
  EXPECT_EQ(program.App().GetDirectory()[0].EMail, "ABC");
}

TEST_F(MainDialogTest, AnAddressOnTwoLinesIsStoredWithCarriageReturnAndLineFeed) {
  WriteDirectory(NamesDirectory({{"Adams", "Ann"}, {"Baker", "Bob"}}));
  RunningProgram program(folder_.Path());
  QTest::keyClicks(program.Address(), "1 High St");
  QTest::keyClick(program.Address(), Qt::Key_Return);
  QTest::keyClicks(program.Address(), "Leeds");
  EXPECT_EQ(program.App().GetDirectory()[0].Address, "1 High St\r\nLeeds");
  // Leaving the person and coming back fills the box from the stored text. The stored "\r\n" must
  // come out as one line break, not two, hence the block count of 2.
  program.ClickEntry(1);
  program.ClickEntry(0);
  EXPECT_EQ(program.Address()->toPlainText(), "1 High St\nLeeds");
  EXPECT_EQ(program.Address()->document()->blockCount(), 2);
}

// The file's bytes in the charset the program uses: the names and a box
// as they show, and a letter typed after them as it is kept.
struct ShownBytes {
  FileCharset Charset;
  const char* Surname;
  // Bytes as in the file; ListText below is UTF-8, and CommentsText is what the box should hold.
  std::string Comments;
  std::string ListText;
  QString CommentsText;
  std::string Typed;  // " é" in the file's bytes
};

// GoogleTest finds this by argument lookup and names the parameter by its charset.
void PrintTo(const ShownBytes& shown, std::ostream* out) { *out << CharsetName(shown.Charset); }

class FileCharsetTest : public MainDialogTest, public ::testing::WithParamInterface<ShownBytes> {
 protected:
  // Set before the test body starts the program, and put back after the body's program has been
  // destroyed, so loading and saving use the same charset and later tests get the usual one.
  void SetUp() override { classlib::SetCodePage(GetParam().Charset); }
  void TearDown() override { classlib::SetCodePage(WindowedProgramCharset); }
};

TEST_P(FileCharsetTest, BytesAreShownInTheCharsetAndKept) {
  const ShownBytes& c = GetParam();
  Directory directory = NamesDirectory({{c.Surname, "Ann"}});
  directory[0].Comments = c.Comments;
  WriteDirectory(directory);
  RunningProgram program(folder_.Path());
  EXPECT_EQ(program.ListTexts(), std::vector<std::string>{c.ListText});
  EXPECT_EQ(program.Comments()->toPlainText(), c.CommentsText);
  // The cursor starts at the beginning, so it is moved behind the stored bytes first.
  QTest::keyClick(program.Comments(), Qt::Key_End, Qt::ControlModifier);
  // TypeText() is used because é need not have a key on the test keyboard.
  TypeText(program.Comments(), QString::fromUtf8(" \u00e9"));
  // The old bytes must be unchanged with the new letter after them: in code page 437, EA 20 9C 20
  // FC followed by 20 82.
  EXPECT_EQ(program.App().GetDirectory()[0].Comments, c.Comments + c.Typed);
}

// Byte 81 is ü in code page 437, but Windows-1252 gives it no letter; there it shows as U+0081,
// which can be turned back into the same byte. In both cases the ü stays small among the surname's
// capitals.
INSTANTIATE_TEST_SUITE_P(
    Charsets, FileCharsetTest,
    ::testing::Values(ShownBytes{WindowedProgramCharset, "M\xFCller", "\x80 5, \x81",
                                 "M\u00fcLLER, Ann", QString::fromUtf8("\u20ac 5, \u0081"),
                                 " \xE9"},
                      ShownBytes{FileCharset::Cp437, "M\x81ller", "\xEA \x9C \xFC",
                                 "M\u00fcLLER, Ann", QString::fromUtf8("\u03a9 \u00a3 \u207f"),
                                 " \x82"}),
    [](const auto& testInfo) {
      return std::string(testInfo.param.Charset == FileCharset::Cp437 ? "Cp437" : "Windows1252");
    });

// Showing a person writes each box back into it, so a box must give back
// every byte it was given, the no-break space among them, in either charset.
TEST_P(FileCharsetTest, EveryByteOfAFieldSurvivesBeingShownInItsBox) {
  std::string everyByte;
  // Zero is left out because it ends a field in the file. That leaves 255 bytes, 1 to 255.
  for (int byte = 1; byte < 256; ++byte) everyByte.push_back(static_cast<char>(byte));
  const Field fields[] = {Field::Address, Field::Phone, Field::EMail, Field::Comments};
  Directory directory = NamesDirectory({{"Adams", "Ann"}, {"Baker", "Bob"}});
  // The limits on typing must not touch stored text: small letters in the e-mail field stay small,
  // and the telephone number may be wider than its box.
  for (Field field : fields) directory[0].FieldText(field) = everyByte;
  WriteDirectory(directory);
  RunningProgram program(folder_.Path());
  // Away and back again, so that the person is shown a second time from what the boxes gave back.
  program.ClickEntry(1);
  program.ClickEntry(0);
  program.End();
  const Person adams = FilePerson("Adams");
  for (Field field : fields) {
    const std::string& kept = adams.FieldText(field);
    // Both ends are passed, so a field cut short is compared safely up to its end. The position
    // counts from 0 and the bytes from 1: a lost no-break space, byte 160, is reported at 159.
    auto differs = std::mismatch(kept.begin(), kept.end(), everyByte.begin(), everyByte.end());
    EXPECT_EQ(kept, everyByte) << "field " << static_cast<int>(field) << " first differs at byte "
                               << (differs.first - kept.begin());
  }
}

TEST_F(MainDialogTest, TheSortOrderSwitchedTwiceKeepsTheSelectedPerson) {
  Directory directory = NamesDirectory({{"Adams", "Zoe"}, {"Baker", "Ann"}, {"Cole", "Max"}});
  // Marks the person, as the row alone would prove little: Adams is first by surname but last by
  // first names, and so moves from row 0 to row 2 and back.
  directory[0].Phone = "zoe";
  WriteDirectory(directory);
  RunningProgram program(folder_.Path());
  program.ClickEntry(0);
  // The 1 is the menu's place in the menu bar, counted from 0.
  program.Choose(1, CM_SORTORDER);
  EXPECT_EQ(program.ListTexts(), (std::vector<std::string>{"Ann Baker", "Max Cole", "Zoe Adams"}));
  EXPECT_EQ(program.SelectedText(), "Zoe Adams");
  EXPECT_EQ(program.Phone()->text(), "zoe");
  program.Choose(1, CM_SORTORDER);
  EXPECT_EQ(program.ListTexts(),
            (std::vector<std::string>{"ADAMS, Zoe", "BAKER, Ann", "COLE, Max"}));
  EXPECT_EQ(program.SelectedText(), "ADAMS, Zoe");
  EXPECT_EQ(program.Phone()->text(), "zoe");
  program.End();
  // After two switches the order is by surname again, and the file is saved in it.
  EXPECT_EQ(FileDirectory()[0].Surname, "Adams");
}

TEST_F(MainDialogTest, ASortWithTheSecondOfTwoSameNamesSelectedShowsTheFirst) {
  Directory directory = NamesDirectory({{"Smith", "John"}, {"Smith", "John"}});
  // The names are equal, so only the telephone numbers tell which of the two is shown.
  directory[0].Phone = "first";
  directory[1].Phone = "second";
  WriteDirectory(directory);
  RunningProgram program(folder_.Path());
  program.ClickEntry(1);
  EXPECT_EQ(program.Phone()->text(), "second");
  program.Choose(1, CM_SORTORDER);
  EXPECT_EQ(program.NameList()->currentRow(), 0);
  EXPECT_EQ(program.Phone()->text(), "first");
}

TEST_F(MainDialogTest, EnterInTheTelephoneBoxEndsTheProgramWithTheFileWritten) {
  RunningProgram program(folder_.Path());
  // The timer fires only once MessageLoop() is running. Keys sent earlier would ask a loop to end
  // that has not begun.
  QTimer::singleShot(0, [&] {
    QTest::keyClicks(program.Phone(), "999");
    QTest::keyClick(program.Phone(), Qt::Key_Return);
  });
  EXPECT_EQ(program.App().MessageLoop(), 0);
  EXPECT_FALSE(program.Frame()->isVisible());
  program.End();
  EXPECT_EQ(FilePerson("Nobody").Phone, "999");
}

TEST_F(MainDialogTest, EnterInTheMultiLineBoxesStartsANewLineInstead) {
  RunningProgram program(folder_.Path());
  QTest::keyClick(program.Comments(), Qt::Key_Return);
  QTest::keyClick(program.Address(), Qt::Key_Return);
  EXPECT_TRUE(program.Frame()->isVisible());
  // One press of Enter gives one line break, stored as two bytes.
  EXPECT_EQ(program.App().GetDirectory()[0].Comments, "\r\n");
}

TEST_F(MainDialogTest, EnterInTheNameListEndsTheProgramToo) {
  RunningProgram program(folder_.Path());
  bool ended = false;
  QTimer::singleShot(0, [&] {
    QTest::keyClick(program.NameList(), Qt::Key_Return);
    ended = !program.Frame()->isVisible();
    // Closes the window if Enter did not, so that the loop returns and the test fails instead of
    // hanging.
    if (!ended) program.Frame()->close();
  });
  program.App().MessageLoop();
  EXPECT_TRUE(ended);
}

TEST_F(MainDialogTest, EscapeAndTheCloseButtonEndTheProgram) {
  for (bool escape : {true, false}) {
    // Otherwise the second round would load the first one's file and type "CLOSE" into a box that
    // already holds "ESC".
    std::filesystem::remove(folder_.File());
    RunningProgram program(folder_.Path());
    QTimer::singleShot(0, [&] {
      // Each round types its own word, so the file shows that this round's ending saved it.
      QTest::keyClicks(program.EMail(), escape ? "esc" : "close");
      if (escape) {
        QTest::keyClick(program.EMail(), Qt::Key_Escape);
      } else {
        program.Frame()->close();
      }
    });
    program.App().MessageLoop();
    program.End();
    EXPECT_EQ(FilePerson("Nobody").EMail, escape ? "ESC" : "CLOSE");
  }
}

TEST_F(MainDialogTest, SigtermEndsTheProgramWithTheFileWritten) {
  RunningProgram program(folder_.Path());
  QTimer::singleShot(0, [&] {
    QTest::keyClicks(program.Phone(), "123");
    // raise() delivers the signal to this very thread. It relies on the program having its handler
    // in place by now; the default action would end the whole test program.
    std::raise(SIGTERM);
  });
  program.App().MessageLoop();
  program.End();
  EXPECT_EQ(FilePerson("Nobody").Phone, "123");
}

TEST_F(MainDialogTest, TheWindowHasAFixedSizeFittedToTheDialogAndNoMaximize) {
  RunningProgram program(folder_.Path());
  QMainWindow* frame = program.Frame();
  EXPECT_EQ(frame->windowTitle(), "Tellora");
  // Equal smallest and largest sizes are what keep the user from resizing the window.
  EXPECT_EQ(frame->minimumSize(), frame->maximumSize());
  EXPECT_FALSE(frame->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(frame->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(frame->windowFlags() & Qt::WindowCloseButtonHint);
  QWidget* client = frame->centralWidget();
  // Dialog units scale with the font, so another font or another template size changes these
  // pixels.
  EXPECT_EQ(client->size(), QSize(438, 438));
  // The window is the menu bar and the dialog with no gap between or below them.
  EXPECT_EQ(frame->height(), client->height() + frame->menuWidget()->height());
  EXPECT_FALSE(frame->windowIcon().isNull());
  // save() does not create folders and would return false without this one.
  std::filesystem::create_directories(TELLORA_TEST_OUTPUT_DIR);
  EXPECT_TRUE(frame->grab().save(TELLORA_TEST_OUTPUT_DIR "/tlrgui-main-window-offscreen.png"));
}

TEST_F(MainDialogTest, AFailedSaveAsksAndRetrySavesOnceTheDiskHasRoom) {
  // The disk is full for the first try only.
  testing::FaultyFileSystem disk(testing::SaveStep::Create, ENOSPC, testing::Persistence::Once);
  // The program keeps using the disk until its last save, so the disk is declared first and
  // destroyed last.
  RunningProgram program(folder_.Path(), disk);
  QTest::keyClicks(program.Phone(), "42");
  const std::size_t beepsBefore = classlib::BeepLog().size();
  SeenMessage warning;
  // Must come before End(), which does not return while the box is open.
  AnswerNextMessage(QMessageBox::Retry, warning);
  program.End();
  // Exactly one beep, and it sounds before the box is shown.
  EXPECT_EQ(warning.BeepsWhenShown, beepsBefore + 1);
  const std::string& message = warning.Text;
  // The reasons the text program lists, then what the save met.
  const std::string reasons =
      "Tellora|Could not write to file TLRCARD.DAT!\n\n"
      "Possible Reasons:\n"
      "  - TLRCARD.DAT has been set to read only\n"
      "  - Sharing violation (file is already in use)\n"
      "  - Disk full\n\n";
  // Comparing the beginning as a whole prints both texts when they differ. The search below starts
  // behind it, so the system's reason must follow the list.
  EXPECT_EQ(message.substr(0, reasons.size()), reasons);
  EXPECT_NE(message.find("No space left on device", reasons.size()), std::string::npos) << message;
  EXPECT_EQ(FilePerson("Nobody").Phone, "42");
}

// A disk that fails every file, so that the rescue file fails too: both
// boxes answered with Cancel, and the file is as it was.
TEST_F(MainDialogTest, AFailedSaveAnsweredWithCancelEndsWithoutWriting) {
  TemporaryFolder dataFolder;
  // Both variables lead to a temporary folder, so a rescue file could not end up among the real
  // user's data.
  ScopedVariable data("XDG_DATA_HOME", dataFolder.Path().string());
  ScopedVariable home("HOME", dataFolder.Path().string());
  WriteDirectory(NamesDirectory({{"Kept", "As it was"}}));
  const std::string before = ReadFile(folder_.File());
  testing::FaultyFileSystem disk(testing::SaveStep::Create, ENOSPC,
                                 testing::Persistence::FromThenOn);
  RunningProgram program(folder_.Path(), disk);
  QTest::keyClicks(program.Phone(), "42");
  std::vector<std::string> boxes;
  std::function<void(QWidget*)> cancel = [&](QWidget* box) {
    boxes.push_back(MessageText(box));
    // Registered before the click, since the click lets the next box open. The box open now is
    // remembered as the one not to answer, so it is not taken twice.
    WhenModalOpens(cancel);
    ClickButton(box, QMessageBox::Cancel);
  };
  WhenModalOpens(cancel);
  program.End();
  // After the last box one more answer is still waiting; it refers to locals of this test and has
  // to go before they do.
  CancelPendingAnswers();
  // An ASSERT, because boxes[1] is read below.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[1].find("could not be kept in a file of its own either (No space left on "
                          "device)"),
            std::string::npos)
      << boxes[1];
  EXPECT_EQ(ReadFile(folder_.File()), before);
}

}  // namespace
}  // namespace tellora::testing
