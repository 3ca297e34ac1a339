/*
 * Drives the class library through real Qt widgets: a small dialog built from a template, frame
 * windows with a menu and an icon, and the arithmetic of dialog units. TTestDialog ties messages
 * to its methods with a response table, and those methods write to Log, so a test acts on a widget
 * and then compares Log or the widget's state. ClassLibraryTest creates and shows that dialog for
 * its tests, while the modal, placement, menu and icon tests build their own windows. A window
 * must be created, by Create() or Execute(), before its Qt widgets are used.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>

#include "windows/classlib/command_enabler.h"
#include "windows/classlib/dialog.h"
#include "windows/classlib/dialog_units.h"
#include "windows/classlib/edit.h"
#include "windows/classlib/frame_window.h"
#include "windows/classlib/icon_image.h"
#include "windows/classlib/list_box.h"
#include "windows/tests/gui_test_support.h"

namespace tellora::classlib {
namespace {

using tellora::testing::BelowTheLastEntry;
using tellora::testing::WhenModalOpens;

TEST(DialogUnitsTest, BaseUnitsComeFromTheAverageLetterWidthAndTheHeight) {
  EXPECT_EQ(BaseUnitsOfFont(338, 14).Width, 7);  // 13 pixels a letter, halved rounding up
  EXPECT_EQ(BaseUnitsOfFont(338, 14).Height, 14);
  // 364 over 26 letters is 14 a letter, and (14 + 1) / 2 in whole numbers is 7 again, so an even
  // average is not pushed up.
  EXPECT_EQ(BaseUnitsOfFont(364, 16).Width, 7);
}

// Across, pixels are units * 7 / 4, and down, units * 14 / 8, with halves going up: 6 across is
// 10.5 and gives 11, 19 down is 33.25 and gives 33, and 250 either way is 437.5 and gives 438.
TEST(DialogUnitsTest, UnitsAreQuartersAndEighthsOfTheBaseRoundedToThePixel) {
  const BaseUnits base{7, 14};
  struct Case {
    DialogUnitRect Units;
    PixelRect Pixels;
  };
  for (const Case& c :
       {Case{{0, 0, 4, 8}, {0, 0, 7, 14}}, Case{{6, 19, 250, 250}, {11, 33, 438, 438}},
        Case{{5, 5, 100, 150}, {9, 9, 175, 263}}, Case{{1, 1, 2, 2}, {2, 2, 4, 4}}}) {
    EXPECT_EQ(DialogUnitsToPixels(c.Units, base), c.Pixels)
        << c.Units.X << "," << c.Units.Y << " " << c.Units.Width << "x" << c.Units.Height;
  }
}

constexpr int IDC_NARROW = 301;
constexpr int IDC_CAPITALS = 302;
constexpr int IDC_LIST = 303;
constexpr int IDC_LINES = 304;
// Has two entries in the response table, which makes the order of the entries visible.
constexpr int CM_TWICE = 500;
constexpr int CM_RETEXTED = 600;
// Must stay without an entry in the table: the tests need a command that nothing answers.
constexpr int CM_NOWHERE = 700;

// The order matters: Tab follows it, and the group box stands directly before the narrow box
// because its mnemonic leads to the control after it. The narrow box lacks ES_AUTOHSCROLL, so its
// width limits the text, whereas the capitals box can scroll and is limited by its character
// count.
constexpr ControlTemplate TestControls[] = {
    {ControlKind::GroupBox, NoId, "&Group", {5, 5, 100, 30}, BS_GROUPBOX | WS_GROUP},
    {ControlKind::Edit, IDC_NARROW, "", {10, 15, 40, 12}, WS_BORDER | WS_TABSTOP},
    {ControlKind::Edit,
     IDC_CAPITALS,
     "",
     {10, 40, 90, 12},
     ES_UPPERCASE | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {ControlKind::Static, NoId, "Label", {10, 55, 40, 8}, SS_LEFT},
    {ControlKind::ListBox,
     IDC_LIST,
     "",
     {10, 65, 90, 60},
     LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP},
    {ControlKind::Edit,
     IDC_LINES,
     "",
     {110, 5, 90, 60},
     ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_BORDER | WS_VSCROLL | WS_TABSTOP},
};

// There is no push button among the controls, so the modal test can see what Enter does when no
// default button exists.
constexpr DialogTemplate TestDialogTemplate = {
    900, {10, 10, 210, 130}, WS_POPUP | WS_CAPTION, "Test", "MS Sans Serif", 8, TestControls};

// A dialog that records what its response table ran.
class TTestDialog : public TDialog {
 public:
  TTestDialog() : TDialog(nullptr, TestDialogTemplate) {
    Narrow = new TEdit(this, IDC_NARROW, 0);
    // The 6 leaves room for five characters, as the test of the capitals shows; the 0 given to the
    // other two boxes sets no such count for the texts used here.
    Capitals = new TEdit(this, IDC_CAPITALS, 6);
    List = new TListBox(this, IDC_LIST);
    LineBox = new TEdit(this, IDC_LINES, 0);
    // Static, so the table outlives the constructor; it holds pointers to methods and no object,
    // and one table can therefore serve every TTestDialog. Of the two CM_TWICE entries only the
    // upper one may run, so swapping them would break the tests that expect "first".
    static const ResponseEntry<TTestDialog> Responses[] = {
        {Msg::EditChange, IDC_NARROW, &TTestDialog::NarrowChanged},
        {Msg::ListSelChange, IDC_LIST, &TTestDialog::Selected},
        {Msg::Command, CM_TWICE, &TTestDialog::FirstEntry},
        {Msg::Command, CM_TWICE, &TTestDialog::SecondEntry},
        {Msg::CommandEnable, CM_RETEXTED, &TTestDialog::Retext},
        {Msg::Command, CM_RETEXTED, &TTestDialog::FirstEntry},
    };
    SetResponseTable(this, Responses);
  }

  // Grows in the order in which the handlers run and is not emptied by the dialog, so a test
  // compares everything since construction.
  std::vector<std::string> Log;
  TEdit* Narrow;
  TEdit* Capitals;
  TListBox* List;
  TEdit* LineBox;

  // The cast gives null when the control's widget is of another class, so these three helpers also
  // fix which Qt class stands for each kind of control.
  QLineEdit* NarrowBox() const { return qobject_cast<QLineEdit*>(ControlWidget(IDC_NARROW)); }
  QLineEdit* CapitalsBox() const { return qobject_cast<QLineEdit*>(ControlWidget(IDC_CAPITALS)); }
  QListWidget* ListWidget() const { return qobject_cast<QListWidget*>(ControlWidget(IDC_LIST)); }

 private:
  // Logs the text as read back while the change is being handled, which shows that the new text is
  // already in place by then.
  void NarrowChanged() { Log.push_back("change " + Narrow->GetText(256)); }
  void Selected() { Log.push_back("select " + std::to_string(List->GetSelIndex())); }
  void FirstEntry() { Log.push_back("first"); }
  void SecondEntry() { Log.push_back("second"); }
  // Sets the text alone and leaves the enabling untouched; the menu test still expects the item
  // enabled, since CM_RETEXTED has a Command entry too.
  void Retext(TCommandEnabler& enabler) { enabler.SetText("&New text"); }
};

class ClassLibraryTest : public ::testing::Test {
 protected:
  // Focus and key tests need an active window, hence the wait after activating it. If the wait
  // fails, the fatal assertion in SetUp keeps the test body from running.
  void SetUp() override {
    dialog_.Create();
    dialog_.Widget()->show();
    dialog_.Widget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog_.Widget()));
  }
  TTestDialog dialog_;
};

// The caret stands at the start of a text the program has set.
TEST_F(ClassLibraryTest, AnEditBoxReportsEveryChangeAlsoWhenTheProgramSetsItsText) {
  // The second call sets the same text and must be logged again, so leaving out a report because
  // nothing differs would lose an entry. With the caret at the start, "c" then goes in front and
  // gives "cab", and Delete takes the "a" behind it, giving "cb".
  dialog_.Narrow->SetText("ab");
  dialog_.Narrow->SetText("ab");
  QTest::keyClicks(dialog_.NarrowBox(), "c");
  QTest::keyClick(dialog_.NarrowBox(), Qt::Key_Delete);
  EXPECT_EQ(dialog_.Log,
            (std::vector<std::string>{"change ab", "change ab", "change cab", "change cb"}));
}

TEST_F(ClassLibraryTest, OnlyTheUsersSelectionIsReported) {
  for (const char* entry : {"one", "two", "three"}) dialog_.List->AddString(entry);
  EXPECT_EQ(dialog_.List->SetSelIndex(2), 2);
  EXPECT_EQ(dialog_.List->GetSelIndex(), 2);
  // Three entries have the indexes 0 to 2, so 3 is out of range and the answer is -1.
  EXPECT_EQ(dialog_.List->SetSelIndex(3), -1);
  EXPECT_TRUE(dialog_.Log.empty());
  QListWidget* list = dialog_.ListWidget();
  // visualItemRect() counts from the viewport, so the click has to go there and not to the list
  // itself. It makes row 0 current, and Down goes on from there to row 1.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(0)).center());
  QTest::keyClick(list, Qt::Key_Down);
  EXPECT_EQ(dialog_.Log, (std::vector<std::string>{"select 0", "select 1"}));
  // Emptying the list drops the selection without a report: Log keeps the two entries from the
  // mouse and the key.
  dialog_.List->ClearList();
  EXPECT_EQ(dialog_.List->GetSelIndex(), -1);
  EXPECT_EQ(dialog_.Log.size(), 2u);
}

// What a user may do to the list with its second entry selected.
struct ListGesture {
  const char* Name;
  // A plain function pointer suffices because the lambdas below capture nothing.
  void (*Act)(QListWidget& list);
};

// GoogleTest finds this by the argument's type and shows the name in its messages in place of the
// raw bytes.
void PrintTo(const ListGesture& gesture, std::ostream* out) { *out << gesture.Name; }

QPoint CentreOfEntry(QListWidget& list, int row) {
  return list.visualItemRect(list.item(row)).center();
}

class ListSelectionTest : public ClassLibraryTest,
                          public ::testing::WithParamInterface<ListGesture> {};

// The boxes show the selected person, so no gesture may leave the list
// without its one highlighted entry or with another entry current.
TEST_P(ListSelectionTest, NoGestureTakesTheOneSelectionAway) {
  for (const char* entry : {"one", "two", "three"}) dialog_.List->AddString(entry);
  dialog_.List->SetSelIndex(1);
  QListWidget& list = *dialog_.ListWidget();
  list.setFocus();
  GetParam().Act(list);
  // Fatal on failure, since the next line takes element 0 of this list.
  ASSERT_EQ(list.selectedItems().size(), 1);
  EXPECT_EQ(list.row(list.selectedItems()[0]), 1);
  EXPECT_EQ(dialog_.List->GetSelIndex(), 1);
  // Choosing the entry that is already selected counts as no new selection, so nothing may be
  // logged.
  EXPECT_TRUE(dialog_.Log.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Gestures, ListSelectionTest,
    ::testing::Values(
        ListGesture{"ClickBelowTheLastEntry",
                    [](QListWidget& list) {
                      QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                                        BelowTheLastEntry(list));
                    }},
        ListGesture{
            "DragFromTheEntryToBelowTheLast",
            [](QListWidget& list) {
              // Press, move and release are sent one by one, because a drag can change the
              // selection at each of these steps.
              QTest::mousePress(list.viewport(), Qt::LeftButton, {}, CentreOfEntry(list, 1));
              QTest::mouseMove(list.viewport(), BelowTheLastEntry(list));
              QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, BelowTheLastEntry(list));
            }},
        ListGesture{"CtrlClickOnTheEntry",
                    [](QListWidget& list) {
                      // In Qt's single selection mode, Ctrl with a click on the selected entry
                      // normally deselects it, which is what must not happen here.
                      QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier,
                                        CentreOfEntry(list, 1));
                    }},
        ListGesture{
            "CtrlSpace",
            [](QListWidget& list) { QTest::keyClick(&list, Qt::Key_Space, Qt::ControlModifier); }},
        ListGesture{"Space", [](QListWidget& list) { QTest::keyClick(&list, Qt::Key_Space); }}),
    [](const auto& testInfo) { return std::string(testInfo.param.Name); });

TEST_F(ClassLibraryTest, ThePrefixSearchIgnoresCaseAndTheExactSearchDoesNot) {
  // The rows are 0 to 4 in this order. Rows 1 and 3 are equal, so the searches also show which of
  // two matches is found.
  for (const char* entry : {"smith, al", "SMITH, Al", "Smithers, Bo", "SMITH, Al", "\xE9mile"})
    dialog_.List->AddString(entry);
  // The first argument is the row after which the search begins, so -1 starts with row 0 and 0
  // starts with row 1.
  EXPECT_EQ(dialog_.List->FindString(-1, "SMITH"), 0);
  EXPECT_EQ(dialog_.List->FindString(0, "smith"), 1);
  EXPECT_EQ(dialog_.List->FindString(3, "smith,"), 0);  // goes round from the top
  // The bytes E9 and C9 are the small and the capital é, so ignoring case has to reach beyond
  // ASCII.
  EXPECT_EQ(dialog_.List->FindString(-1, "\xC9"), 4);
  EXPECT_EQ(dialog_.List->FindString(-1, "Jones"), -1);
  EXPECT_EQ(dialog_.List->FindExactText("SMITH, Al"), 1);
  EXPECT_EQ(dialog_.List->FindExactText("smith, al"), 0);
  EXPECT_EQ(dialog_.List->FindExactText("SMITH, A"), -1);
}

TEST_F(ClassLibraryTest, ReadingIntoABufferKeepsAtMostOneByteLess) {
  dialog_.Narrow->SetText("abcdef");
  // The argument is the size of a buffer including its closing zero: 4 leaves three bytes, 7 just
  // holds all six, and 1 leaves none.
  EXPECT_EQ(dialog_.Narrow->GetText(4), "abc");
  EXPECT_EQ(dialog_.Narrow->GetText(7), "abcdef");
  EXPECT_EQ(dialog_.Narrow->GetText(1), "");
  dialog_.LineBox->SetText("ab\r\ncd");
  // A line end counts as two bytes: a, b, 13 and 10 fill the four that a size of 5 allows.
  EXPECT_EQ(dialog_.LineBox->GetText(5), "ab\r\n");
}

TEST_F(ClassLibraryTest, AnUpperCaseBoxTurnsTypedLettersIntoCapitalsWithinItsLimit) {
  // The letters a, b, é and z and the digit 1 fill the five places, so nothing typed after them
  // gets in.
  tellora::testing::TypeText(dialog_.CapitalsBox(), QString::fromUtf8("ab\u00e9z1\u4e2dxyz"));
  EXPECT_EQ(dialog_.CapitalsBox()->text(), QString::fromUtf8("AB\u00c9Z1"));
  EXPECT_EQ(dialog_.Capitals->GetText(256), "AB\xC9Z1");
}

TEST_F(ClassLibraryTest, AFullBoxWithoutSidewaysScrollingTakesNoMoreCharacters) {
  QLineEdit* box = dialog_.NarrowBox();
  QTest::keyClicks(box, QString(40, 'W'));
  const QString full = box->text();
  // How many letters fit depends on the font, so the test asks only for some but not all of the
  // 40.
  EXPECT_GT(full.size(), 0);
  EXPECT_LT(full.size(), 40);
  QTest::keyClicks(box, "W");
  EXPECT_EQ(box->text(), full);
  EXPECT_LE(box->fontMetrics().horizontalAdvance(full), box->width());
}

TEST_F(ClassLibraryTest, AGroupBoxMnemonicMovesTheFocusToTheControlAfterIt) {
  // The narrow box has the focus at first, so it is moved away to make the mnemonic's effect
  // visible.
  dialog_.ListWidget()->setFocus();
  QTest::keyClick(dialog_.Widget(), Qt::Key_G, Qt::AltModifier);
  EXPECT_TRUE(dialog_.NarrowBox()->hasFocus());
}

TEST_F(ClassLibraryTest, TabAndShiftTabFollowTheTemplateOrder) {
  EXPECT_TRUE(dialog_.NarrowBox()->hasFocus());
  std::vector<int> forward;
  for (int step = 0; step < 4; ++step) {
    // Each key goes to the widget that has the focus at that moment. The multi-line box is one of
    // them, so Tab must leave it and not be typed into it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    forward.push_back(QApplication::focusWidget()->property("controlId").toInt());
  }
  EXPECT_EQ(forward, (std::vector<int>{IDC_CAPITALS, IDC_LIST, IDC_LINES, IDC_NARROW}));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget()->property("controlId").toInt(), IDC_LINES);
}

TEST_F(ClassLibraryTest, TheFirstTableEntryAnswersAndTheRestFallsToTheDialog) {
  EXPECT_TRUE(dialog_.Respond(Msg::Command, CM_TWICE));
  EXPECT_EQ(dialog_.Log, std::vector<std::string>{"first"});
  EXPECT_FALSE(dialog_.Respond(Msg::Command, CM_NOWHERE));
  // The table has no entry for IDCANCEL, so this answer has to come from TDialog.
  EXPECT_TRUE(dialog_.HasCommand(IDCANCEL));
}

TEST(ModalDialogTest, EnterWithoutADefaultButtonIsOkAndEscapeIsCancel) {
  for (auto [key, result] :
       {std::pair{Qt::Key_Return, IDOK}, std::pair{Qt::Key_Escape, IDCANCEL}}) {
    TTestDialog dialog;
    // Has to be set up before Execute(), which does not return until the dialog has ended. The
    // capture with an initializer makes a plain variable of the structured binding.
    WhenModalOpens([key = key](QWidget* modal) { QTest::keyClick(modal, key); });
    EXPECT_EQ(dialog.Execute(), result);
    EXPECT_FALSE(dialog.Widget()->isVisible());
  }
}

// A template's place counts from the client area of the dialog's owner,
// or with DS_ABSALIGN from the screen's corner.
TEST(DialogPlaceTest, CountsFromTheOwnersClientAreaUnlessTheTemplateSaysAbsolute) {
  TFrameWindow owner(nullptr, "Owner", new TTestDialog);
  owner.Create();
  owner.Widget()->move(120, 90);
  owner.ShowWindow();
  const QWidget* client = static_cast<QMainWindow*>(owner.Widget())->centralWidget();
  for (StyleBits placing : {StyleBits{0}, DS_ABSALIGN}) {
    // Declared before the dialog, so the template outlives it in each round.
    const DialogTemplate placed = {
        901, {20, 16, 60, 40}, WS_POPUP | WS_CAPTION | placing, "Placed", "MS Sans Serif", 8, {}};
    TDialog dialog(&owner, placed);
    dialog.Create();
    QPoint expected = tellora::testing::TemplatePlace(placed, *dialog.Widget());
    // The owner stands away from the screen's corner, so the two ways of counting give different
    // places and cannot be confused.
    if (placing == 0) expected += client->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(dialog.Widget()->pos().x(), expected.x()) << placing;
    EXPECT_EQ(dialog.Widget()->pos().y(), expected.y()) << placing;
  }
}

constexpr MenuItemTemplate TestItems[] = {
    {"&Twice", CM_TWICE}, MenuSeparator, {"&Old text", CM_RETEXTED}, {"&Nowhere", CM_NOWHERE}};
constexpr PopupTemplate TestPopups[] = {{"&Test", TestItems}};
constexpr MenuTemplate TestMenu = {950, TestPopups};

TEST(CommandEnablingTest, AnItemWithoutACommandEntryAlongTheChainIsGreyed) {
  auto* dialog = new TTestDialog;
  TFrameWindow frame(nullptr, "Frame", dialog);
  frame.AssignMenu(TestMenu);
  frame.Create();
  QMenu* menu = static_cast<QMainWindow*>(frame.Widget())->menuBar()->actions()[0]->menu();
  // popup() returns at once, unlike exec(), so the test can look at the items while the menu is
  // open.
  menu->popup(QPoint(0, 0));  // runs the enabling, as just before a menu opens
  const QList<QAction*> items = menu->actions();
  // The separator counts as an action too: "Old text" is at 2 and "Nowhere" at 3.
  ASSERT_EQ(items.size(), 4);
  EXPECT_TRUE(items[0]->isEnabled());
  EXPECT_EQ(items[2]->text(), "&New text");
  EXPECT_TRUE(items[2]->isEnabled());
  EXPECT_FALSE(items[3]->isEnabled());
  menu->hide();
  // The command starts at the frame's menu and ends in the dialog inside it, where the first
  // CM_TWICE entry takes it.
  items[0]->trigger();
  EXPECT_EQ(dialog->Log, std::vector<std::string>{"first"});
}

// The picture the desktop shows: the frame's icon, pixel for pixel, in the
// standard colours and transparent where the icon has no colour.
TEST(IconTest, APngOfTheIconIsTheFramesIcon) {
  IconResource icon{1, {}};
  icon.Rows.fill("");
  // One character stands for one pixel, a hexadecimal digit for a colour and a dot for none.
  // Column 9 holds 9, which is read back as red, column 12 holds C, blue, and column 31 holds F,
  // white.
  icon.Rows[0] = "0123456789ABCDEF...............F";
  icon.Rows[1] = "F";
  icon.Rows[31] = "..............9";
  tellora::testing::TemporaryFolder folder;
  const std::string png = (folder / "icon.png").string();
  ASSERT_TRUE(WriteIconPng(icon, png));
  QImage written(QString::fromStdString(png));
  ASSERT_EQ(written.size(), QSize(32, 32));
  EXPECT_EQ(written.pixel(0, 0), 0xFF000000);
  EXPECT_EQ(written.pixel(9, 0), 0xFFFF0000);
  EXPECT_EQ(written.pixel(12, 0), 0xFF0000FF);
  EXPECT_EQ(written.pixel(31, 0), 0xFFFFFFFF);
  // Compares the alpha alone, as the colour values of a transparent pixel do not matter.
  EXPECT_EQ(qAlpha(written.pixel(16, 0)), 0);
  EXPECT_EQ(qAlpha(written.pixel(1, 1)), 0);  // past the end of a short row
  EXPECT_EQ(written.pixel(14, 31), 0xFFFF0000);

  TFrameWindow frame(nullptr, "Frame", new TTestDialog);
  frame.SetIcon(icon);
  frame.Create();
  QImage shown = frame.Widget()->windowIcon().pixmap(32, 32).toImage();
  // Images compare pixel by pixel only in a common format, so both are converted first.
  EXPECT_EQ(written.convertToFormat(QImage::Format_ARGB32),
            shown.convertToFormat(QImage::Format_ARGB32));
  // The folder "missing" does not exist, so the writing has to fail and say so by returning false.
  EXPECT_FALSE(WriteIconPng(icon, (folder / "missing" / "icon.png").string()));
}

}  // namespace
}  // namespace tellora::classlib
