/*
 * Drives the windowed program from inside the test process: it sends keys and mouse clicks to its
 * widgets and answers its modal boxes. A modal box holds its caller in a nested event loop, so the
 * answer is registered with WhenModalOpens() before the step that opens the box, and a timer finds
 * the box from within that loop. Timers still waiting sit in one shared list until they fire or
 * CancelPendingAnswers() deletes them. RunningProgram owns the application and looks its controls
 * up by id, so the widgets it hands out are valid only until End().
 */
#include "windows/tests/gui_test_support.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "tests/support/test_persons.h"
#include "windows/classlib/dialog_units.h"
#include "windows/classlib/frame_window.h"
#include "windows/classlib/message_box.h"

namespace tellora::testing {

Directory NamesDirectory(std::initializer_list<std::pair<const char*, const char*>> names) {
  std::vector<Person> persons;
  for (const auto& [surname, firstNames] : names) persons.push_back(Named(surname, firstNames));
  return DirectoryOf(persons);
}

QPoint BelowTheLastEntry(const QListWidget& list) {
  // Four pixels above the bottom edge; this is blank only while the entries do not fill the list.
  return {list.viewport()->width() / 2, list.viewport()->height() - 4};
}

void TypeText(QWidget* widget, const QString& text) {
  // The loop takes UTF-16 units, so a character beyond U+FFFF would arrive as two keys.
  // sendEvent() returns after the widget has handled the key.
  for (QChar character : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(character));
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
  }
}

QPoint TemplatePlace(const classlib::DialogTemplate& dialogTemplate, const QWidget& dialog) {
  const QFontMetrics metrics(dialog.font());
  const classlib::BaseUnits base = classlib::BaseUnitsOfFont(
      metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"),
      metrics.height());
  const classlib::PixelRect frame = classlib::DialogUnitsToPixels(dialogTemplate.Rect, base);
  return {frame.X, frame.Y};
}

void Paste(QWidget* box, const QString& text) {
  QApplication::clipboard()->setText(text);
  // QLineEdit and QPlainTextEdit share no base class with a paste slot, so it is called by its
  // name.
  QMetaObject::invokeMethod(box, "paste");
}

namespace {

// The timers have no parent, so this list is what lets waiting ones be freed.
std::vector<QTimer*>& PendingAnswers() {
  static std::vector<QTimer*> pending;
  return pending;
}

}  // namespace

void WhenModalOpens(std::function<void(QWidget*)> answer) {
  // The window open now is not the one to answer, even when the next box
  // is made at the same address once this one is gone.
  QPointer<QWidget> before = QApplication::activeModalWidget();
  auto* poll = new QTimer;
  PendingAnswers().push_back(poll);
  QObject::connect(poll, &QTimer::timeout, [poll, before, answer = std::move(answer)] {
    QWidget* modal = QApplication::activeModalWidget();
    // A modal window that is not visible yet is left for a later tick.
    if (modal == nullptr || !modal->isVisible() || (!before.isNull() && modal == before.data()))
      return;
    // The poll is stopped and unlisted before the answer runs, because the answer may open another
    // box or wait for events, and must not be run twice. The timer goes by deleteLater(), as its
    // own signal is still being handled.
    poll->stop();
    std::erase(PendingAnswers(), poll);
    poll->deleteLater();
    answer(modal);
  });
  poll->start(5);
}

void CancelPendingAnswers() {
  for (QTimer* poll : PendingAnswers()) delete poll;
  PendingAnswers().clear();
}

void ClickButton(QWidget* box, QMessageBox::StandardButton button) {
  auto* messageBox = qobject_cast<QMessageBox*>(box);
  // A failed ASSERT leaves only this function; the box then stays open.
  ASSERT_NE(messageBox, nullptr) << "not a message box: " << box->metaObject()->className();
  ASSERT_NE(messageBox->button(button), nullptr);
  messageBox->button(button)->click();
}

std::string MessageText(QWidget* box) {
  auto* messageBox = qobject_cast<QMessageBox*>(box);
  if (messageBox == nullptr) return "(no message box)";
  return (messageBox->windowTitle() + "|" + messageBox->text()).toStdString();
}

void AnswerNextMessage(QMessageBox::StandardButton button, SeenMessage& seen) {
  WhenModalOpens([button, &seen](QWidget* box) {
    // Recorded before the click, which closes the box.
    seen.Text = MessageText(box);
    seen.BeepsWhenShown = classlib::BeepLog().size();
    ClickButton(box, button);
  });
}

RunningProgram::RunningProgram(const std::filesystem::path& folder, FileSystem& fileSystem)
    : app_(std::make_unique<TelloraApp>(folder / DirectoryFileName, fileSystem)) {
  app_->InitInstance();
  Frame()->activateWindow();
  // The result is dropped here; tests that depend on the active window wait for it again and
  // assert it.
  [[maybe_unused]] bool active = QTest::qWaitForWindowActive(Frame());
}

RunningProgram::~RunningProgram() = default;

QMainWindow* RunningProgram::Frame() const {
  return static_cast<QMainWindow*>(app_->GetMainWindow()->Widget());
}

QWidget* RunningProgram::Control(int id) const { return app_->GetMainDialog()->ControlWidget(id); }

QListWidget* RunningProgram::NameList() const {
  // Null if the control with this id is of another class, as in the getters below.
  return qobject_cast<QListWidget*>(Control(resources::IDC_NAMELIST));
}
QPlainTextEdit* RunningProgram::Address() const {
  return qobject_cast<QPlainTextEdit*>(Control(resources::IDC_ADDRESS));
}
QLineEdit* RunningProgram::Phone() const {
  return qobject_cast<QLineEdit*>(Control(resources::IDC_PHONE));
}
QLineEdit* RunningProgram::EMail() const {
  return qobject_cast<QLineEdit*>(Control(resources::IDC_EMAIL));
}
QPlainTextEdit* RunningProgram::Comments() const {
  return qobject_cast<QPlainTextEdit*>(Control(resources::IDC_COMMENTS));
}

std::vector<std::string> RunningProgram::ListTexts() const {
  std::vector<std::string> texts;
  for (int row = 0; row < NameList()->count(); ++row)
    texts.push_back(NameList()->item(row)->text().toStdString());
  return texts;
}

std::string RunningProgram::SelectedText() const {
  const QList<QListWidgetItem*> highlighted = NameList()->selectedItems();
  // None or several highlighted gives a text such as "0 highlighted", so a comparison fails
  // readably.
  if (highlighted.size() != 1) return std::to_string(highlighted.size()) + " highlighted";
  return highlighted[0]->text().toStdString();
}

void RunningProgram::ClickEntry(int row) {
  QListWidget* list = NameList();
  // visualItemRect() is in viewport coordinates, so an entry scrolled out of sight could not be
  // hit.
  list->scrollToItem(list->item(row));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(row)).center());
}

void RunningProgram::ClickBelowTheLastEntry() {
  QTest::mouseClick(NameList()->viewport(), Qt::LeftButton, {}, BelowTheLastEntry(*NameList()));
}

QMenu* RunningProgram::OpenMenu(int popup) {
  QMenu* menu = Frame()->menuBar()->actions().at(popup)->menu();
  // popup() returns at once, unlike exec(), so the caller can go on with the open menu.
  menu->popup(Frame()->mapToGlobal(QPoint(0, 0)));
  return menu;
}

QAction* RunningProgram::ItemOf(QMenu* menu, int id) const {
  for (QAction* action : menu->actions())
    if (!action->isSeparator() && action->data().toInt() == id) return action;
  return nullptr;
}

void RunningProgram::Choose(int popup, int id) {
  QMenu* menu = OpenMenu(popup);
  QAction* item = ItemOf(menu, id);
  // Hidden before the command is triggered, since the command may open a modal box.
  menu->hide();
  ASSERT_NE(item, nullptr);
  // A disabled item is passed over without a failure; a missing one fails above.
  if (item->isEnabled()) item->trigger();
}

}  // namespace tellora::testing
