#pragma once

#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/directory.h"
#include "tests/support/test_files.h"
#include "windows/app/main_dialog.h"
#include "windows/app/tellora_app.h"
#include "windows/classlib/resource_types.h"
#include "windows/resources/ids.h"

namespace tellora::testing {

// A windowed directory of persons given as {surname, first names}.
Directory NamesDirectory(std::initializer_list<std::pair<const char*, const char*>> names);

// BelowTheLastEntry() is a point of the blank part of a short list.
QPoint BelowTheLastEntry(const QListWidget& list);

// TypeText() types each character of a text as a key of its own, also
// characters that have no key on the test keyboard.
void TypeText(QWidget* widget, const QString& text);

// TemplatePlace() is the place in pixels that a dialog template gives, in
// the base units of the dialog's font.
QPoint TemplatePlace(const classlib::DialogTemplate& dialogTemplate, const QWidget& dialog);

// Paste() pastes a text into a box from the clipboard, as Ctrl+V does.
void Paste(QWidget* box, const QString& text);

// WhenModalOpens() runs `answer` on the next modal window that opens, from
// inside its loop.
void WhenModalOpens(std::function<void(QWidget*)> answer);
// CancelPendingAnswers() drops the answers no modal window has taken.
void CancelPendingAnswers();
// ClickButton() clicks a message box's button.
void ClickButton(QWidget* box, QMessageBox::StandardButton button);
// MessageText() is a message box's caption and text, "caption|text".
std::string MessageText(QWidget* box);

// A message box as the user met it: its MessageText(), and how many beeps
// had sounded by the time it was shown.
struct SeenMessage {
  std::string Text;
  std::size_t BeepsWhenShown = 0;
};
// AnswerNextMessage() answers the next modal message box with a button and
// records it in `seen`, which must live until then.
void AnswerNextMessage(QMessageBox::StandardButton button, SeenMessage& seen);

// The running program on a test folder: TLRCARD.DAT there, the main window
// shown, and handles on its controls.
class RunningProgram {
 public:
  explicit RunningProgram(const std::filesystem::path& folder,
                          FileSystem& fileSystem = PosixFileSystem::Instance());
  ~RunningProgram();

  TelloraApp& App() { return *app_; }
  // End() destroys the application, which saves the file.
  void End() { app_.reset(); }

  QMainWindow* Frame() const;
  QListWidget* NameList() const;
  QPlainTextEdit* Address() const;
  QLineEdit* Phone() const;
  QLineEdit* EMail() const;
  QPlainTextEdit* Comments() const;

  // ListTexts() are the name list's entries as shown.
  std::vector<std::string> ListTexts() const;
  // SelectedText() is the text of the entry the list shows highlighted.
  std::string SelectedText() const;
  // ClickEntry() selects a list entry as the user does, with the mouse.
  void ClickEntry(int row);
  // ClickBelowTheLastEntry() clicks the blank part of the list.
  void ClickBelowTheLastEntry();
  // OpenMenu() opens a drop-down menu of the menu bar and gives it.
  QMenu* OpenMenu(int popup);
  // ItemOf() is the item of a command in an open menu.
  QAction* ItemOf(QMenu* menu, int id) const;
  // Choose() opens the menu and chooses the command's item, if enabled.
  void Choose(int popup, int id);

 private:
  QWidget* Control(int id) const;

  std::unique_ptr<TelloraApp> app_;
};

}  // namespace tellora::testing
