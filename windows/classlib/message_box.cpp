#include "windows/classlib/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "windows/classlib/qt_widgets.h"
#include "windows/classlib/window.h"

namespace tellora::classlib {

namespace {

struct ButtonAnswer {
  QMessageBox::StandardButton Button;
  int Answer;
  const char* Text = nullptr;  // in place of the button's own
};

std::vector<ButtonAnswer> ButtonsOf(unsigned flags) {
  switch (flags & 0x0F) {
    case MB_OKCANCEL: return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNOCANCEL:
      return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO: return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MB_RETRYCANCEL: return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    // Buttons of Qt's with the roles that fit: keeping is accepting,
    // replacing destroys what the other program wrote.
    case MB_KEEPBOTHREPLACE:
      return {{QMessageBox::Save, IDKEEPBOTH, "&Keep both"},
              {QMessageBox::Discard, IDREPLACE, "&Replace"}};
    default: return {{QMessageBox::Ok, IDOK}};
  }
}

QMessageBox::Icon IconOf(unsigned flags) {
  switch (flags & 0xF0) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONASTERISK: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

// The answer a box gives when it cannot be asked: Cancel, else No, else
// Keep both, else OK.
int CancellingAnswer(const std::vector<ButtonAnswer>& buttons) {
  for (int answer : {IDCANCEL, IDNO, IDKEEPBOTH})
    for (const ButtonAnswer& button : buttons)
      if (button.Answer == answer) return answer;
  return IDOK;
}

}  // namespace

std::vector<unsigned>& BeepLog() {
  static std::vector<unsigned> log;
  return log;
}

void MessageBeep(unsigned type) {
  BeepLog().push_back(type);
  QApplication::beep();
}

int MessageBox(TWindow* owner, const char* text, const char* caption, unsigned flags) {
  const std::vector<ButtonAnswer> buttons = ButtonsOf(flags);
  QWidget* parent = owner != nullptr ? owner->Widget() : nullptr;
  QMessageBox box(IconOf(flags), ResourceText(caption), ResourceText(text), QMessageBox::NoButton,
                  parent);
  for (const ButtonAnswer& button : buttons) {
    box.addButton(button.Button);
    if (button.Text != nullptr) box.button(button.Button)->setText(ResourceText(button.Text));
  }
  box.setDefaultButton(buttons.front().Button);
  // A box without Cancel or No cannot be escaped but by its one button.
  int cancelling = CancellingAnswer(buttons);
  for (const ButtonAnswer& button : buttons)
    if (button.Answer == cancelling) box.setEscapeButton(button.Button);
  RunModal(&box, cancelling);
  for (const ButtonAnswer& button : buttons)
    if (box.clickedButton() != nullptr && box.clickedButton() == box.button(button.Button))
      return button.Answer;
  return cancelling;
}

}  // namespace tellora::classlib
