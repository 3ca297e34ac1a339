#pragma once

// The screen windows behind the class library's objects. Only the class
// library and its tests include this header.

#include <QDialog>
#include <QEventLoop>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "windows/classlib/code_page.h"
#include "windows/classlib/resource_types.h"
#include "windows/classlib/window_styles.h"

namespace tellora::classlib {

class TDialog;
class TFrameWindow;

// Text of field bytes for a box, and back.
QString TextOfBytes(std::string_view bytes, Lines lines);
std::string BytesOfText(const QString& text, Lines lines);
// ResourceText() is a text of the program's own (a caption, a message, a
// path it names) in UTF-8, a line feed as a line break, '&' left in place.
QString ResourceText(std::string_view bytes);

// IconImage() is the picture of an icon, transparent where it has no colour.
QImage IconImage(const IconResource& icon);

// TopLevelFlags() are the window flags of a top-level window of this kind
// (Qt::Window, Qt::Dialog) whose style asks for these title bar parts: the
// caption, the system menu with its close button, minimize and maximize.
Qt::WindowFlags TopLevelFlags(Qt::WindowType kind, StyleBits style);

// RunModal() shows a dialog application-modal and runs a nested loop until
// it is done; it gives the dialog's result, or `cancel` when the session
// ends meanwhile.
int RunModal(QDialog* dialog, int cancel);
// ModalLoops() is the stack of nested loops RunModal() is running.
std::vector<QEventLoop*>& ModalLoops();

// The window of a TDialog: Enter and Escape act as the dialog manager's,
// and closing asks the dialog's response table.
class DialogWidget : public QDialog {
  Q_OBJECT
 public:
  explicit DialogWidget(TDialog* owner, QWidget* parent);
  void reject() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void PressEnter();

  TDialog* owner_;
};

// A group box whose mnemonic moves the focus to the control after it in
// template order.
class GroupBoxWidget : public QGroupBox {
  Q_OBJECT
 public:
  GroupBoxWidget(const QString& title, QWidget* parent);
  void SetBuddy(QWidget* buddy) { buddy_ = buddy; }

 protected:
  bool event(QEvent* event) override;

 private:
  QWidget* buddy_ = nullptr;
};

// A rectangle outline in white or grey.
class FrameRectWidget : public QFrame {
  Q_OBJECT
 public:
  FrameRectWidget(QColor colour, QWidget* parent) : QFrame(parent), colour_(colour) {}

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor colour_;
};

// What both kinds of edit box do with what the user types or pastes: a
// line break or a tab pasted into a single-line box becomes a blank, a
// character the code page lacks becomes its closest letter or '?',
// ES_UPPERCASE makes capitals, a limit bounds the length in field bytes,
// a box without ES_AUTOHSCROLL stops when full; whatever the box cannot
// take as it came sounds a beep. Then the change is reported.
class EditBox {
 public:
  EditBox(StyleBits style, std::function<void()> changed)
      : style_(style), changed_(std::move(changed)) {}
  virtual ~EditBox() = default;

  virtual QString Text() const = 0;
  // SetText() sets the text from the program, shows its beginning and
  // reports the change.
  void SetText(const QString& text);
  // SetLimit() lets the box take at most this many field bytes; 0 for no limit.
  void SetLimit(int bytes) { limit_ = bytes; }
  Lines LineKind() const { return (style_ & ES_MULTILINE) != 0 ? Lines::Multi : Lines::Single; }

 protected:
  // UserChanged() checks a change the user made against the rules.
  void UserChanged();
  virtual void ReplaceText(const QString& text, int cursor) = 0;
  virtual int Cursor() const = 0;
  virtual bool Fits(const QString& text) const = 0;

 private:
  // An edit of the accepted text: what stands before and after it, both
  // unchanged, and what was put between them.
  struct Insertion {
    QString Head;
    QString Inserted;
    QString Tail;
  };
  // InsertionIn() tells the new text apart from the accepted one; typing
  // and pasting leave the cursor at the end of what they put in.
  Insertion InsertionIn(const QString& text, int cursor) const;
  // Takeable() is what the box makes of inserted characters; `refused`
  // is set when one could not be taken as it came.
  QString Takeable(const QString& inserted, bool& refused) const;
  // TakenCharacter() is the box's character for one character as the
  // user sees it (a letter and its marks, an emoji, CR LF): the
  // character itself, else the code page's closest letter, else '?'.
  QChar TakenCharacter(QStringView seen, bool& refused) const;
  // KeepWhatFits() cuts the inserted text until the box can hold it.
  QString KeepWhatFits(const Insertion& insertion, QString inserted, bool& refused) const;

  StyleBits style_;
  std::function<void()> changed_;
  int limit_ = 0;
  QString accepted_;
  bool setting_ = false;
};

class SingleLineEditWidget : public QLineEdit, public EditBox {
  Q_OBJECT
 public:
  SingleLineEditWidget(StyleBits style, std::function<void()> changed, QWidget* parent);
  QString Text() const override { return text(); }

 protected:
  void ReplaceText(const QString& text, int cursor) override;
  int Cursor() const override { return cursorPosition(); }
  bool Fits(const QString& text) const override;
};

class MultiLineEditWidget : public QPlainTextEdit, public EditBox {
  Q_OBJECT
 public:
  MultiLineEditWidget(StyleBits style, std::function<void()> changed, QWidget* parent);
  // Text() is the text with its line breaks as '\n' and every other
  // character as it is; toPlainText() would turn a no-break space into a blank.
  QString Text() const override;

 protected:
  void ReplaceText(const QString& text, int cursor) override;
  int Cursor() const override { return textCursor().position(); }
  bool Fits(const QString&) const override { return true; }
};

// A list box that reports the user's selection changes only, and only
// with LBS_NOTIFY; its vertical scroll bar comes with WS_VSCROLL.
class ListBoxWidget : public QListWidget {
  Q_OBJECT
 public:
  ListBoxWidget(StyleBits style, std::function<void()> selectionChanged, QWidget* parent);
  // SetRowQuietly() selects a row without reporting it.
  void SetRowQuietly(int row);
  // Quietly() runs a change of the entries without reporting selections.
  void Quietly(const std::function<void()>& change);

 protected:
  // selectionCommand() never lets the user take the one selection away
  // (Ctrl+click or Ctrl+Space on it, a click or a drag below the last
  // entry), as a single-selection list box keeps it.
  QItemSelectionModel::SelectionFlags selectionCommand(
      const QModelIndex& index, const QEvent* event = nullptr) const override;

 private:
  bool quiet_ = false;
};

// The window of a TFrameWindow: closing it ends the application's run.
class FrameWidget : public QMainWindow {
  Q_OBJECT
 public:
  explicit FrameWidget(TFrameWindow* owner) : owner_(owner) {}

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  TFrameWindow* owner_;
};

}  // namespace tellora::classlib
