/*
 * Builds a dialog from its template and runs it, either as a window of its own or inside a frame.
 * CreateWindow() sizes the window from its font, makes the controls in template order, binds the
 * control objects to them by id and then calls SetupWindow(). What the user does in a control
 * comes back through Respond() with the control's id. OK, Cancel and the request to close all meet
 * in CloseWindow(), which ends the dialog according to how it was opened.
 */
#include "windows/classlib/dialog.h"

#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "windows/classlib/application.h"
#include "windows/classlib/dialog_units.h"
#include "windows/classlib/edit.h"
#include "windows/classlib/frame_window.h"
#include "windows/classlib/qt_widgets.h"

namespace tellora::classlib {

namespace {

constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// Measured with the dialog's own font, as the template's units scale with it. An alphabet 364
// pixels wide gives 364 / 26 = 14, then (14 + 1) / 2 = 7 as the base width.
BaseUnits BaseUnitsOf(const QWidget& widget) {
  QFontMetrics metrics(widget.font());
  return BaseUnitsOfFont(metrics.horizontalAdvance(QString::fromLatin1(Alphabet)),
                         metrics.height());
}

QRect ToQRect(const PixelRect& rect) { return {rect.X, rect.Y, rect.Width, rect.Height}; }

QWidget* MakeEdit(const ControlTemplate& control, TDialog* dialog, QWidget* parent) {
  // The callback holds the bare dialog pointer, so the dialog object must outlive the edit's last
  // change. The id is copied, which leaves the callback independent of the template entry.
  auto changed = [dialog, id = control.Id] { dialog->Respond(Msg::EditChange, id); };
  if ((control.Style & ES_MULTILINE) == 0) {
    return new SingleLineEditWidget(control.Style, changed, parent);
  }
  return new MultiLineEditWidget(control.Style, changed, parent);
}

QWidget* MakeButton(const ControlTemplate& control, TDialog* dialog, QWidget* parent) {
  auto* button = new QPushButton(ResourceText(control.Text), parent);
  // In a Qt dialog an auto-default button answers Enter while it has the focus; otherwise Enter
  // goes to the default button.
  button->setAutoDefault(true);
  button->setDefault((control.Style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
  QObject::connect(button, &QPushButton::clicked, button,
                   [dialog, id = control.Id] { dialog->Respond(Msg::Command, id); });
  return button;
}

QWidget* MakeStatic(const ControlTemplate& control, QWidget* parent) {
  auto* label = new QLabel(ResourceText(control.Text), parent);
  const bool centred = (control.Style & SS_TYPEMASK) == SS_CENTER;
  label->setAlignment((centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
  // Keeps Qt from reading a text with angle brackets as rich text.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  return label;
}

QWidget* MakeControl(const ControlTemplate& control, TDialog* dialog, QWidget* parent) {
  switch (control.Kind) {
    case ControlKind::GroupBox: return new GroupBoxWidget(ResourceText(control.Text), parent);
    case ControlKind::ListBox:
      return new ListBoxWidget(
          control.Style, [dialog, id = control.Id] { dialog->Respond(Msg::ListSelChange, id); },
          parent);
    case ControlKind::Edit: return MakeEdit(control, dialog, parent);
    case ControlKind::Static: return MakeStatic(control, parent);
    case ControlKind::Frame:
      return new FrameRectWidget(
          (control.Style & SS_TYPEMASK) == SS_WHITEFRAME ? QColor(Qt::white) : QColor(Qt::gray),
          parent);
    case ControlKind::PushButton: return MakeButton(control, dialog, parent);
    case ControlKind::Shade: {
      auto* line = new QFrame(parent);
      line->setFrameShape(control.Style == HorizontalShade ? QFrame::HLine : QFrame::VLine);
      line->setFrameShadow(QFrame::Sunken);
      return line;
    }
  }
  // A kind without a case still gets a widget, because controls_ must have one entry for each
  // control of the template.
  return new QWidget(parent);
}

// AddTabStop() puts a control after the previous tab stop in the Tab
// order; the first of them has the focus when the dialog opens.
void AddTabStop(QWidget* control, QWidget* previous) {
  control->setFocusPolicy(Qt::StrongFocus);
  if (previous != nullptr) {
    QWidget::setTabOrder(previous, control);
  } else {
    control->setFocus(Qt::OtherFocusReason);
  }
}

// ClientOrigin() is the top left corner of a window's client area on the
// screen: below a frame's menu bar, where its client dialog begins.
QPoint ClientOrigin(const QWidget& window) {
  if (const auto* frame = qobject_cast<const QMainWindow*>(&window)) {
    if (frame->centralWidget() != nullptr) return frame->centralWidget()->mapToGlobal(QPoint(0, 0));
  }
  return window.mapToGlobal(QPoint(0, 0));
}

// KeptOnScreen() moves the place of a window of this size, whose frame is
// taken to be as thick as its owner's, so that the whole window is on the
// owner's screen, as far as it can be.
QPoint KeptOnScreen(QPoint place, QSize size, const QWidget& owner) {
  const QScreen* screen = owner.screen();
  if (screen == nullptr) return place;
  // The size passed in is without caption and borders, so the owner's are added before the window
  // is fitted to the screen.
  size += owner.frameGeometry().size() - owner.size();
  const QRect room = screen->availableGeometry();
  // QRect::right() is the last pixel inside, hence the + 1. On a screen from 0 to 1919 a window
  // 400 wide wanted at 1700 moves to min(1700, 1920 - 400) = 1520. The outer max() wins when the
  // window is larger than the room, so its top left corner stays visible.
  return {std::max(room.left(), std::min(place.x(), room.right() + 1 - size.width())),
          std::max(room.top(), std::min(place.y(), room.bottom() + 1 - size.height()))};
}

}  // namespace

// The template is kept by reference and read again later, so it must outlive the dialog.
TDialog::TDialog(TWindow* parent, const DialogTemplate& dialogTemplate)
    : TWindow(parent, dialogTemplate.ResourceId), template_(dialogTemplate) {
  static const ResponseEntry<TDialog> Responses[] = {
      {Msg::Command, IDOK, &TDialog::CmOk},
      {Msg::Command, IDCANCEL, &TDialog::CmCancel},
      {Msg::Close, NoId, &TDialog::EvClose},
  };
  SetResponseTable(this, Responses);
}

TDialog::~TDialog() = default;

void TDialog::Create() { CreateWindow(nullptr); }

void TDialog::CreateWindow(QWidget* host) {
  // A second call keeps the existing window, so controls are not made twice and SetupWindow() does
  // not run again.
  if (Widget() != nullptr) return;
  auto* dialog = new DialogWidget(this, host);
  SetWidget(dialog, true);
  dialog->setWindowFlags(host != nullptr ? Qt::WindowFlags(Qt::Widget)
                                         : TopLevelFlags(Qt::Dialog, template_.Style));
  dialog->setWindowTitle(ResourceText(template_.Caption));
  const BaseUnits base = BaseUnitsOf(*dialog);
  const PixelRect frame = DialogUnitsToPixels(template_.Rect, base);
  // The size must be set before Place(), which reads it to keep the window on the screen.
  dialog->setFixedSize(frame.Width, frame.Height);
  if (host == nullptr) Place(*dialog, frame);
  CreateControls(*dialog, base);
  // Binding comes before SetupWindow(), so that an override can already fill the boxes through
  // their control objects.
  BindControls();
  SetupWindow();
}

void TDialog::Place(QWidget& dialog, const PixelRect& frame) const {
  // A template's place counts from the client area of the dialog's owner
  // (its parent, else the main window), unless it asks for the screen's.
  QPoint place(frame.X, frame.Y);
  const TApplication* application = TApplication::Current();
  const TWindow* owner = parent_;
  if (owner == nullptr && application != nullptr) owner = application->GetMainWindow();
  // Without an owner window, or with DS_ABSALIGN, the template's place is used as screen
  // coordinates and is not fitted to the screen. Otherwise a place of (10, 20) and a client origin
  // of (300, 200) give (310, 220) before the fitting.
  if ((template_.Style & DS_ABSALIGN) == 0 && owner != nullptr && owner->Widget() != nullptr) {
    const QWidget& ownerWindow = *owner->Widget()->window();
    place = KeptOnScreen(place + ClientOrigin(ownerWindow), dialog.size(), ownerWindow);
  }
  dialog.move(place);
}

void TDialog::CreateControls(QWidget& dialog, const BaseUnits& base) {
  QWidget* lastTabStop = nullptr;
  GroupBoxWidget* groupBefore = nullptr;
  for (const ControlTemplate& control : template_.Controls) {
    QWidget* widget = MakeControl(control, this, &dialog);
    widget->setGeometry(ToQRect(DialogUnitsToPixels(control.Rect, base)));
    widget->setProperty("controlId", control.Id);
    widget->setEnabled((control.Style & WS_DISABLED) == 0);
    // A group box's buddy is the control right after it in the template, so the order of the
    // entries matters.
    if (groupBefore != nullptr) groupBefore->SetBuddy(widget);
    groupBefore =
        control.Kind == ControlKind::GroupBox ? static_cast<GroupBoxWidget*>(widget) : nullptr;
    if ((control.Style & WS_TABSTOP) != 0) {
      AddTabStop(widget, lastTabStop);
      lastTabStop = widget;
    } else {
      // Without a tab stop a control gets the focus neither by Tab nor by a click.
      widget->setFocusPolicy(Qt::NoFocus);
    }
    controls_.push_back(widget);
  }
}

void TDialog::BindControls() {
  for (TWindow* child : Children()) {
    QWidget* widget = ControlWidget(child->GetId());
    // A control object whose id is not in the template stays without a window.
    if (widget == nullptr) continue;
    child->SetWidget(widget, false);
    auto* edit = dynamic_cast<TEdit*>(child);
    auto* box = dynamic_cast<EditBox*>(widget);
    if (edit != nullptr && box != nullptr && edit->TextLimit() > 0) {
      box->SetLimit(edit->TextLimit() - 1);
    }
  }
}

QWidget* TDialog::ControlWidget(int id) const {
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    // controls_ and template_.Controls share their indices. Controls with NoId cannot be looked
    // up, and of several with the same id the first is found.
    if (template_.Controls[i].Id == id && id != NoId) return controls_[i];
  }
  return nullptr;
}

int TDialog::Execute() {
  CreateWindow(nullptr);
  // Must be set before the modal loop starts: the handlers run inside it, and CloseWindow() calls
  // done() only while this is true.
  running_modal_ = true;
  const int result = RunModal(static_cast<QDialog*>(Widget()), IDCANCEL);
  running_modal_ = false;
  return result;
}

// The modal case is tested first and is the only one that uses the result. A frame's client closes
// the frame instead, and a dialog opened with Create() is merely hidden, so its window and texts
// remain.
void TDialog::CloseWindow(int result) {
  if (running_modal_) {
    static_cast<QDialog*>(Widget())->done(result);
  } else if (frame_ != nullptr) {
    frame_->CloseWindow();
  } else if (Widget() != nullptr) {
    Widget()->hide();
  }
}

void TDialog::CmOk() { CloseWindow(IDOK); }
void TDialog::CmCancel() { CloseWindow(IDCANCEL); }
void TDialog::EvClose() { CloseWindow(IDCANCEL); }

}  // namespace tellora::classlib
