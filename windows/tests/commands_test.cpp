/*
 * Runs the whole program on a directory file in a temporary folder and chooses its menu commands
 * as a user would: add, remove, sort, About and exit. Start() writes the file and launches the
 * program; a test then works through menus, keys and clicks, and looks at the list, the boxes, the
 * directory in memory or, after End(), the saved file. Dialogs are modal, so what happens inside
 * one is handed to WhenModalOpens() before the command is chosen. Those callbacks leave what they
 * saw in members of CommandsTest or in variables of the test.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <csignal>

#include "core/directory_file.h"
#include "tests/support/test_persons.h"
#include "windows/classlib/message_box.h"
#include "windows/resources/dialogs.h"
#include "windows/resources/ids.h"
#include "windows/tests/gui_test_support.h"

// The About test's keys by the names its cases carry: Qt::Key_unknown stands
// for a click on OK. Qt's namespace, so that GoogleTest finds it; static, so
// that no other test file's printer clashes with it.
namespace Qt {
static void PrintTo(Key key, std::ostream* out) {
  if (key == Key_unknown) {
    *out << "OkButton";
  } else if (key == Key_Return) {
    *out << "Enter";
  } else if (key == Key_Escape) {
    *out << "Escape";
  } else {
    *out << "Key" << static_cast<int>(key);
  }
}
}  // namespace Qt

namespace tellora::testing {
namespace {

using namespace resources;

// Positions of the menus in the menu bar, counted from 0.
constexpr int FileMenu = 0;
constexpr int BookMenu = 1;
constexpr int HelpMenu = 2;

class CommandsTest : public ::testing::Test {
 protected:
  void Start(const Directory& directory) {
    // The file has to be there before the program is started on this folder.
    WriteFile(folder_.File(), DirectoryBytes(directory));
    program_ = std::make_unique<RunningProgram>(folder_.Path());
  }
  RunningProgram& Program() { return *program_; }
  // The running program's own directory and not a copy: a test that writes here changes what the
  // program shows and saves.
  Directory& Memory() { return program_->App().GetDirectory(); }

  // AddName() chooses Book > Add name..., types into the dialog's boxes
  // and ends it with OK (or Cancel).
  void AddName(const QString& firstName, const QString& surname, bool ok = true) {
    // Set up first, because Choose() comes back only after the dialog has closed. For the same
    // reason the callback may refer to the caller's arguments.
    WhenModalOpens([&, ok](QWidget* dialog) {
      // Can only be seen while the dialog is open, so it is kept for the test to check later.
      main_window_enabled_ = Program().Frame()->isEnabled();
      dialog_has_close_button_ = dialog->windowFlags().testFlag(Qt::WindowCloseButtonHint);
      for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == "Help") help_button_enabled_ = button->isEnabled();
      const auto boxes = dialog->findChildren<QLineEdit*>();
      ASSERT_EQ(boxes.size(), 2);
      // The focus is only there once the window is active, which takes a
      // while on a loaded machine.
      dialog_first_name_has_focus_ = QTest::qWaitForWindowActive(dialog) && boxes[0]->hasFocus();
      QTest::keyClicks(boxes[0], firstName);
      QTest::keyClicks(boxes[1], surname);
      // Enter goes to the surname box, where a user would be after typing, and Escape to the
      // dialog itself. The cast gives both branches of the conditional one type.
      QTest::keyClick(ok ? boxes[1] : static_cast<QWidget*>(dialog),
                      ok ? Qt::Key_Return : Qt::Key_Escape);
    });
    Program().Choose(BookMenu, CM_ADDNAME);
  }

  // RemoveName() chooses Book > Remove Name... and answers the question,
  // then OKs any refusal; it gives the messages seen.
  std::vector<std::string> RemoveName(QMessageBox::StandardButton answer) {
    std::vector<std::string> messages;
    WhenModalOpens([&, answer](QWidget* box) {
      messages.push_back(MessageText(box));
      // Taken while the question is on the screen, which separates its beep from that of a refusal
      // after it.
      beeps_at_question_ = classlib::BeepLog().size();
      if (answer == QMessageBox::Yes) {
        // A refusal would open as a consequence of the click on Yes, so its answer has to be ready
        // before that click.
        WhenModalOpens([&](QWidget* refusal) {
          messages.push_back(MessageText(refusal));
          ClickButton(refusal, QMessageBox::Ok);
        });
      }
      ClickButton(box, answer);
    });
    Program().Choose(BookMenu, CM_REMOVENAME);
    return messages;
  }

  QString SortItemText() {
    // The text is read from an opened menu because opening it is what brings the items up to date.
    QMenu* menu = Program().OpenMenu(BookMenu);
    QString text = Program().ItemOf(menu, CM_SORTORDER)->text();
    menu->hide();
    return text;
  }

  // Declared before the program, so it is destroyed after it and the folder still exists while the
  // program shuts down.
  TemporaryFolder folder_;
  std::unique_ptr<RunningProgram> program_;
  // The flags start with the opposite of what the tests expect, so a callback that never ran makes
  // them fail.
  bool main_window_enabled_ = true;
  bool dialog_first_name_has_focus_ = false;
  bool dialog_has_close_button_ = true;
  bool help_button_enabled_ = true;
  std::size_t beeps_at_question_ = 0;
};

TEST_F(CommandsTest, AddWithBothBoxesEmptyAddsAnEmptyNameAndSelectsIt) {
  Start(NamesDirectory({{"Baker", "Bob"}}));
  AddName("", "");
  EXPECT_FALSE(main_window_enabled_);
  EXPECT_TRUE(dialog_first_name_has_focus_);
  EXPECT_FALSE(dialog_has_close_button_);
  EXPECT_FALSE(help_button_enabled_);
  EXPECT_TRUE(Program().Frame()->isEnabled());
  // In surname order an empty person reads ", " and comes before "BAKER, Bob", hence row 0.
  EXPECT_EQ(Program().ListTexts(), (std::vector<std::string>{", ", "BAKER, Bob"}));
  EXPECT_EQ(Program().NameList()->currentRow(), 0);
  EXPECT_EQ(Program().Phone()->text(), "");
  // By first names the empty name is a single blank.
  Program().Choose(BookMenu, CM_SORTORDER);
  EXPECT_EQ(Program().ListTexts(), (std::vector<std::string>{" ", "Bob Baker"}));
  EXPECT_EQ(Program().SelectedText(), " ");
}

TEST_F(CommandsTest, AddWithASurnameAloneLeavesTheFirstNamesEmpty) {
  Start(NamesDirectory({{"Baker", "Bob"}}));
  // Gives the selected person a phone number, so that an empty box afterwards proves the new
  // person is the one shown.
  Memory()[0].Phone = "bob";
  AddName("", "Adams");
  EXPECT_EQ(Memory().Count(), 2);
  EXPECT_EQ(Program().SelectedText(), "ADAMS, ");
  EXPECT_EQ(Memory()[0].Surname, "Adams");
  EXPECT_EQ(Memory()[0].FirstNames, "");
  EXPECT_EQ(Program().Phone()->text(), "");
}

TEST_F(CommandsTest, ATwentyFiveCharacterSurnameIsCutAtNineteen) {
  Start(NamesDirectory({{"Baker", "Bob"}}));
  // The log of beeps is not reset here, so the test compares it with an earlier count.
  const std::size_t beepsBefore = classlib::BeepLog().size();
  AddName("Al", "Abcdefghijklmnopqrstuvwxy");
  EXPECT_EQ(Memory()[0].Surname, "Abcdefghijklmnopqrs");
  // 25 letters typed less 19 kept leaves 6 refused.
  EXPECT_EQ(classlib::BeepLog().size(), beepsBefore + 6) << "a beep for each letter refused";
  // Wide letters fill the box before the nineteenth.
  AddName("Al", QString(25, 'W'));
  // A surname of W's sorts after the other two, so this person is the last one.
  const std::size_t kept = Memory()[Memory().Count() - 1].Surname.size();
  EXPECT_GT(kept, 5u);
  EXPECT_LT(kept, 19u);
}

TEST_F(CommandsTest, ASecondJohnSmithIsAddedAfterTheFirstWhichIsSelected) {
  Start(NamesDirectory({{"Smith", "John"}, {"Young", "Amy"}}));
  // The two people have the same name, so only the phone number tells which of them is selected.
  Memory()[0].Phone = "old";
  AddName("John", "Smith");
  EXPECT_EQ(Program().ListTexts(),
            (std::vector<std::string>{"SMITH, John", "SMITH, John", "YOUNG, Amy"}));
  EXPECT_EQ(Program().NameList()->currentRow(), 0);
  EXPECT_EQ(Program().Phone()->text(), "old");
  EXPECT_EQ(Memory()[1].Phone, "");
}

TEST_F(CommandsTest, AddingInFirstNamesOrderPlacesThePersonThereAndKeepsTheItemText) {
  Start(NamesDirectory({{"Adams", "Zoe"}, {"Baker", "Ann"}}));
  Program().Choose(BookMenu, CM_SORTORDER);
  AddName("Max", "Cole");
  EXPECT_EQ(Program().ListTexts(),
            (std::vector<std::string>{"Ann Baker", "Max Cole", "Zoe Adams"}));
  EXPECT_EQ(Program().SelectedText(), "Max Cole");
  // The item names the order it would switch to, so this text means that first names are still in
  // force after the addition.
  EXPECT_EQ(SortItemText(), "&Sort by surname");
}

TEST_F(CommandsTest, CancelAfterTypingChangesNothing) {
  Start(NamesDirectory({{"Adams", "Ann"}, {"Baker", "Bob"}}));
  Memory()[1].Phone = "bob";
  // Selects the second person, so a fall back to the first would show in the list and in the phone
  // box.
  Program().ClickEntry(1);
  AddName("Carl", "Cole", false);
  EXPECT_EQ(Memory().Count(), 2);
  EXPECT_EQ(Program().SelectedText(), "BAKER, Bob");
  EXPECT_EQ(Program().Phone()->text(), "bob");
}

TEST_F(CommandsTest, SigtermWhileAddNameIsOpenCancelsItAndSavesWhatWasTyped) {
  Start(NamesDirectory({{"Baker", "Bob"}}));
  QTest::keyClicks(Program().Phone(), "77");
  WhenModalOpens([](QWidget* dialog) {
    QTest::keyClicks(dialog->findChildren<QLineEdit*>()[0], "Half typed");
    // Raised from inside the dialog's callback, so the signal arrives while the modal dialog is
    // still open.
    std::raise(SIGTERM);
  });
  Program().Choose(BookMenu, CM_ADDNAME);
  EXPECT_EQ(Memory().Count(), 1);
  EXPECT_EQ(Program().App().MessageLoop(), 0);  // the run is over already
  // The file is compared only after the program has ended. It must hold the 77 typed in the main
  // window and nothing of the half typed name.
  Program().End();
  EXPECT_EQ(ReadFile(folder_.File()), DirectoryBytes([] {
              Directory directory = NamesDirectory({{"Baker", "Bob"}});
              directory[0].Phone = "77";
              return directory;
            }()));
}

TEST_F(CommandsTest, AddAtTwoThousandIsRefusedWithAMessage) {
  Start(DirectoryOf(NumberedPersons(DirectoryCapacity)));
  const std::size_t beepsBefore = classlib::BeepLog().size();
  SeenMessage refusal;
  AnswerNextMessage(QMessageBox::Ok, refusal);
  // At the limit the message comes in place of the dialog, so no boxes are filled in here.
  Program().Choose(BookMenu, CM_ADDNAME);
  // The texts of messages are the title and the message with a bar between them.
  EXPECT_EQ(refusal.Text, "Add Name|No room for any more people\nThere is a limit of 2000");
  EXPECT_EQ(refusal.BeepsWhenShown, beepsBefore + 1);
  EXPECT_EQ(Memory().Count(), DirectoryCapacity);
  EXPECT_EQ(Program().NameList()->count(), DirectoryCapacity);
}

TEST_F(CommandsTest, RemoveWithOnePersonLeftAsksFirstThenRefuses) {
  Start(NamesDirectory({{"Only", "One"}}));
  std::size_t beepsBefore = classlib::BeepLog().size();
  EXPECT_EQ(RemoveName(QMessageBox::Yes),
            (std::vector<std::string>{"Remove Name|Really delete this person?",
                                      "Remove Name|Can't delete last name in tellora!"}));
  // One beep has sounded when the question is shown, and a second comes with the refusal.
  EXPECT_EQ(beeps_at_question_, beepsBefore + 1);
  EXPECT_EQ(classlib::BeepLog().size(), beepsBefore + 2);
  EXPECT_EQ(Memory().Count(), 1);
}

TEST_F(CommandsTest, RemoveAnsweredNoChangesNothing) {
  Start(NamesDirectory({{"Adams", "Ann"}, {"Baker", "Bob"}}));
  std::size_t beepsBefore = classlib::BeepLog().size();
  Program().ClickEntry(1);
  // A single message means that the question was asked and nothing followed it.
  EXPECT_EQ(RemoveName(QMessageBox::No).size(), 1u);
  EXPECT_EQ(beeps_at_question_, beepsBefore + 1);
  EXPECT_EQ(Program().ListTexts(), (std::vector<std::string>{"ADAMS, Ann", "BAKER, Bob"}));
  EXPECT_EQ(Program().SelectedText(), "BAKER, Bob");
}

struct RemoveCase {
  const char* Name;
  // The row to click before removing, counted from 0 in surname order.
  int Row;
  std::vector<std::string> Left;
  std::string Selected;
  std::string SelectedPhone;
};

void PrintTo(const RemoveCase& removal, std::ostream* out) { *out << removal.Name; }

class RemovePositionTest : public CommandsTest, public ::testing::WithParamInterface<RemoveCase> {};

TEST_P(RemovePositionTest, LeavesTheRestSortedWithTheRightPersonSelected) {
  Start(NamesDirectory({{"Adams", "Ann"}, {"Baker", "Bob"}, {"Cole", "Cy"}, {"Dean", "Di"}}));
  // Each person's phone number is the surname, so the phone box tells whether it belongs to the
  // person highlighted.
  for (Person& person : Memory().Persons()) person.Phone = person.Surname;
  Program().ClickEntry(GetParam().Row);
  EXPECT_EQ(RemoveName(QMessageBox::Yes).size(), 1u);
  EXPECT_EQ(Program().ListTexts(), GetParam().Left);
  EXPECT_EQ(Program().SelectedText(), GetParam().Selected);
  EXPECT_EQ(Program().Phone()->text().toStdString(), GetParam().SelectedPhone);
}

INSTANTIATE_TEST_SUITE_P(
    Remove, RemovePositionTest,
    ::testing::Values(
        // In the middle: the first person is selected afterwards.
        RemoveCase{"Middle", 1, {"ADAMS, Ann", "COLE, Cy", "DEAN, Di"}, "ADAMS, Ann", "Adams"},
        // The first: the last person moves into its slot and stays selected.
        RemoveCase{"First", 0, {"BAKER, Bob", "COLE, Cy", "DEAN, Di"}, "DEAN, Di", "Dean"},
        // The last: the first person is selected.
        RemoveCase{"Last", 3, {"ADAMS, Ann", "BAKER, Bob", "COLE, Cy"}, "ADAMS, Ann", "Adams"}),
    [](const auto& testInfo) { return std::string(testInfo.param.Name); });

// A click on the blank part of the list keeps the person highlighted whom
// the boxes show, and Remove removes that person.
TEST_F(CommandsTest, AfterAClickBelowTheLastEntryRemoveRemovesThePersonHighlighted) {
  Start(NamesDirectory({{"Adams", "Ann"}, {"Baker", "Bob"}, {"Cole", "Cy"}}));
  Program().ClickEntry(1);
  Program().ClickBelowTheLastEntry();
  EXPECT_EQ(Program().SelectedText(), "BAKER, Bob");
  // Row 1 is removed here, so a selection that had jumped to the first or the last person would
  // remove someone else.
  EXPECT_EQ(RemoveName(QMessageBox::Yes).size(), 1u);
  EXPECT_EQ(Program().ListTexts(), (std::vector<std::string>{"ADAMS, Ann", "COLE, Cy"}));
}

TEST_F(CommandsTest, TheSortItemOffersTheOrderNotInForce) {
  Start(NamesDirectory({{"Adams", "Zoe"}}));
  EXPECT_EQ(SortItemText(), "&Sort by first names");
  Program().Choose(BookMenu, CM_SORTORDER);
  EXPECT_EQ(SortItemText(), "&Sort by surname");
  Program().Choose(BookMenu, CM_SORTORDER);
  EXPECT_EQ(SortItemText(), "&Sort by first names");
}

TEST_F(CommandsTest, HelpContentsIsGreyWheneverTheHelpMenuOpens) {
  Start(NamesDirectory({{"Adams", "Zoe"}}));
  // The second opening follows another command, which shows that the item is greyed anew and not
  // just at the start.
  for (int opening = 0; opening < 2; ++opening) {
    QMenu* menu = Program().OpenMenu(HelpMenu);
    EXPECT_FALSE(Program().ItemOf(menu, CM_HELPCONTENTS)->isEnabled());
    EXPECT_TRUE(Program().ItemOf(menu, CM_ABOUT)->isEnabled());
    menu->hide();
    Program().Choose(BookMenu, CM_SORTORDER);
  }
}

class AboutTest : public CommandsTest, public ::testing::WithParamInterface<Qt::Key> {};

TEST_P(AboutTest, OpensWithTheMainWindowDisabledAndCloses) {
  Start(NamesDirectory({{"Adams", "Zoe"}}));
  QStringList texts;
  bool closed = false;
  WhenModalOpens([&](QWidget* about) {
    main_window_enabled_ = Program().Frame()->isEnabled();
    EXPECT_EQ(about->windowTitle(), "About Tellora");
    EXPECT_FALSE(about->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    for (QLabel* label : about->findChildren<QLabel*>()) texts << label->text();
    // This value is no real key to send, so it selects the click on the button.
    if (GetParam() == Qt::Key_unknown) {
      about->findChild<QPushButton*>()->click();
    } else {
      QTest::keyClick(about, GetParam());
    }
    // Looked at within the callback, right after the key or click, so it shows that this input
    // closed the box.
    closed = !about->isVisible();
  });
  Program().Choose(HelpMenu, CM_ABOUT);
  EXPECT_TRUE(closed);
  EXPECT_FALSE(main_window_enabled_);
  EXPECT_TRUE(Program().Frame()->isEnabled());
  // Fatal on failure, because the next line reads the first text.
  ASSERT_EQ(texts.size(), 2);
  EXPECT_EQ(texts[0], "Tellora for Windows\nVersion 1.0");
}

INSTANTIATE_TEST_SUITE_P(Keys, AboutTest,
                         ::testing::Values(Qt::Key_unknown, Qt::Key_Return, Qt::Key_Escape),
                         [](const auto& testInfo) {
                           // Goes through the PrintTo() above. Its results consist of letters and
                           // digits, as the name of a test case must.
                           return ::testing::PrintToString(testInfo.param);
                         });

// As text, both points appear readably when a comparison fails.
std::string Quoted(QPoint point) {
  return std::to_string(point.x()) + "," + std::to_string(point.y());
}

// The Add Name dialog and the About box open at their templates' places in
// the main window, wherever it stands, and whole on the screen near its
// corner.
TEST_F(CommandsTest, TheDialogsOpenAtTheirPlacesInTheMainWindow) {
  Start(NamesDirectory({{"Adams", "Zoe"}}));
  const QRect screen = Program().Frame()->screen()->availableGeometry();
  const std::pair<int, const classlib::DialogTemplate*> dialogs[] = {{CM_ADDNAME, &AddNameDialog},
                                                                     {CM_ABOUT, &AboutDialog}};
  // The first two places leave the dialogs room. The third puts the main window at the bottom
  // right corner, where the templates' places would lie off the screen.
  for (QPoint mainAt : {QPoint(20, 10), QPoint(250, 100), screen.bottomRight()}) {
    Program().Frame()->move(mainAt);
    // Measured anew after each move, since the dialogs' places count from this corner.
    const QPoint client = Program().Frame()->centralWidget()->mapToGlobal(QPoint(0, 0));
    for (auto [command, dialogTemplate] : dialogs) {
      SCOPED_TRACE(std::string(dialogTemplate->Caption) + " with the main window at " +
                   Quoted(mainAt));
      QRect opened;
      QPoint place;
      WhenModalOpens([&, dialogTemplate = dialogTemplate](QWidget* dialog) {
        // Includes the title bar and the border, so the whole window is checked. Both values are
        // taken while the dialog is open, as it is on its way out after Escape.
        opened = dialog->frameGeometry();
        place = TemplatePlace(*dialogTemplate, *dialog);
        QTest::keyClick(dialog, Qt::Key_Escape);
      });
      Program().Choose(command == CM_ABOUT ? HelpMenu : BookMenu, command);
      // At the corner the dialog has to be moved to stay visible, so only its being whole on the
      // screen can be asked for.
      if (mainAt == screen.bottomRight()) {
        EXPECT_TRUE(screen.contains(opened)) << Quoted(opened.topLeft());
      } else {
        EXPECT_EQ(Quoted(opened.topLeft() - client), Quoted(place));
      }
    }
  }
}

TEST_F(CommandsTest, ExitEndsAtOnceWithEveryEditInTheFile) {
  Start(NamesDirectory({{"Adams", "Zoe"}, {"Baker", "Ann"}}));
  QTest::keyClicks(Program().Address(), "Flat 2");
  // Enter is typed into the address and does not press a button; in the file it becomes the bytes
  // 13 and 10.
  QTest::keyClick(Program().Address(), Qt::Key_Return);
  QTest::keyClicks(Program().Address(), "Hull");
  // Leaves the first person with the address just typed, so the file also shows that changing the
  // selection keeps an edit.
  Program().ClickEntry(1);
  QTest::keyClicks(Program().EMail(), "ann@b.uk");
  // By first names Ann comes before Zoe, so the saved file has to hold the people in the new
  // order.
  Program().Choose(BookMenu, CM_SORTORDER);
  Program().Choose(FileMenu, CM_FILEEXIT);
  EXPECT_FALSE(Program().Frame()->isVisible());
  EXPECT_EQ(Program().App().MessageLoop(), 0);
  Program().End();

  Directory expected = NamesDirectory({{"Baker", "Ann"}, {"Adams", "Zoe"}});
  // Typed in small letters and expected in capitals, since the e-mail box turns them into
  // capitals.
  expected[0].EMail = "ANN@B.UK";
  expected[1].Address = "Flat 2\r\nHull";
  EXPECT_EQ(ReadFile(folder_.File()), DirectoryBytes(expected));
}

}  // namespace
}  // namespace tellora::testing
