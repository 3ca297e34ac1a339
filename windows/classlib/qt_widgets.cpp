#include "windows/classlib/qt_widgets.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextBoundaryFinder>
#include <algorithm>

#include "windows/classlib/application.h"
#include "windows/classlib/dialog.h"
#include "windows/classlib/frame_window.h"
#include "windows/classlib/message_box.h"

namespace tellora::classlib {

QString TextOfBytes(std::string_view bytes, Lines lines) {
  return QString::fromStdU16String(BytesToText(bytes, lines));
}

std::string BytesOfText(const QString& text, Lines lines) {
  return TextToBytes(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                         static_cast<std::size_t>(text.size())),
                     lines);
}

QString ResourceText(std::string_view bytes) {
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

Qt::WindowFlags TopLevelFlags(Qt::WindowType kind, StyleBits style) {
  Qt::WindowFlags flags = kind | Qt::CustomizeWindowHint;
  if ((style & WS_CAPTION) == WS_CAPTION) flags |= Qt::WindowTitleHint;
  if ((style & WS_SYSMENU) != 0) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if ((style & WS_MINIMIZEBOX) != 0) flags |= Qt::WindowMinimizeButtonHint;
  if ((style & WS_MAXIMIZEBOX) != 0) flags |= Qt::WindowMaximizeButtonHint;
  return flags;
}

std::vector<QEventLoop*>& ModalLoops() {
  static std::vector<QEventLoop*> loops;
  return loops;
}

namespace {

// GiveBackTheKeyboard() lets the window a modal window opened over take the
// keyboard again once it closes, else the main window: without a window
// manager the keyboard would stay with no window at all.
void GiveBackTheKeyboard(QWidget* openedOver) {
  QWidget* window = openedOver;
  if (window == nullptr || !window->isVisible()) {
    const TApplication* application = TApplication::Current();
    const TFrameWindow* main = application != nullptr ? application->GetMainWindow() : nullptr;
    window = main != nullptr ? main->Widget() : nullptr;
  }
  if (window != nullptr && window->isVisible()) window->activateWindow();
}

}  // namespace

int RunModal(QDialog* dialog, int cancel) {
  TApplication* application = TApplication::Current();
  if (application != nullptr && application->IsEnding()) return cancel;
  const QPointer<QWidget> openedOver = QApplication::activeWindow();
  dialog->setWindowModality(Qt::ApplicationModal);
  QEventLoop loop;
  int result = cancel;
  auto connection = QObject::connect(dialog, &QDialog::finished, &loop, [&](int code) {
    result = code;
    loop.exit(0);
  });
  ModalLoops().push_back(&loop);
  dialog->show();
  loop.exec(QEventLoop::DialogExec);
  ModalLoops().pop_back();
  QObject::disconnect(connection);
  dialog->hide();
  if (application != nullptr && application->IsEnding()) return cancel;
  GiveBackTheKeyboard(openedOver);
  return result;
}

DialogWidget::DialogWidget(TDialog* owner, QWidget* parent) : QDialog(parent), owner_(owner) {}

void DialogWidget::reject() { owner_->Respond(Msg::Command, IDCANCEL); }

void DialogWidget::keyPressEvent(QKeyEvent* event) {
  bool plain = event->modifiers() == Qt::NoModifier ||
               (event->modifiers() == Qt::KeypadModifier && event->key() == Qt::Key_Enter);
  if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    PressEnter();
    return;
  }
  if (plain && event->key() == Qt::Key_Escape) {
    owner_->Respond(Msg::Command, IDCANCEL);
    return;
  }
  QDialog::keyPressEvent(event);
}

void DialogWidget::PressEnter() {
  // Enter presses the focused push button, else the default one; a
  // dialog without a default button takes it as IDOK.
  if (auto* focused = qobject_cast<QPushButton*>(focusWidget()); focused && focused->isEnabled()) {
    focused->click();
    return;
  }
  const auto buttons = findChildren<QPushButton*>();
  auto isDefault = [](QPushButton* button) { return button->isDefault(); };
  auto found = std::find_if(buttons.begin(), buttons.end(), isDefault);
  if (found == buttons.end()) {
    owner_->Respond(Msg::Command, IDOK);
  } else if ((*found)->isEnabled()) {
    (*found)->click();
  }
}

void DialogWidget::closeEvent(QCloseEvent* event) {
  event->ignore();
  owner_->Respond(Msg::Close, NoId);
}

GroupBoxWidget::GroupBoxWidget(const QString& title, QWidget* parent) : QGroupBox(title, parent) {
  // The classic look: an etched frame whose top line runs through the
  // middle of the caption, the caption breaking it near the left.
  const int half = fontMetrics().height() / 2;
  setStyleSheet(
      QString("QGroupBox { border: 1px solid palette(mid); border-radius: 0px;"
              " margin-top: %1px; }"
              " QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
              " left: 6px; padding: 0px 2px; }")
          .arg(half));
  setFocusPolicy(Qt::NoFocus);
}

bool GroupBoxWidget::event(QEvent* event) {
  if (event->type() == QEvent::Shortcut && buddy_ != nullptr) {
    buddy_->setFocus(Qt::ShortcutFocusReason);
    return true;
  }
  return QGroupBox::event(event);
}

void FrameRectWidget::paintEvent(QPaintEvent*) {
  // Each edge is a band one pixel wide inside the rectangle, filled: a
  // line drawn on the rectangle's border would lie half outside it, and
  // at a scale factor such as 1.5 the top and left edges fell away.
  QPainter painter(this);
  const QRectF whole = rect();
  const qreal line = 1;
  painter.fillRect(QRectF(whole.left(), whole.top(), whole.width(), line), colour_);
  painter.fillRect(QRectF(whole.left(), whole.bottom() - line, whole.width(), line), colour_);
  painter.fillRect(QRectF(whole.left(), whole.top(), line, whole.height()), colour_);
  painter.fillRect(QRectF(whole.right() - line, whole.top(), line, whole.height()), colour_);
}

void EditBox::SetText(const QString& text) {
  setting_ = true;
  // The caret at the start, so the box shows the beginning of a long text.
  ReplaceText(text, 0);
  accepted_ = text;
  setting_ = false;
  changed_();
}

EditBox::Insertion EditBox::InsertionIn(const QString& text, int cursor) const {
  const qsizetype shorter = std::min(text.size(), accepted_.size());
  qsizetype tail = std::clamp<qsizetype>(text.size() - cursor, 0, shorter);
  if (text.right(tail) != accepted_.right(tail)) tail = 0;
  while (tail < shorter && text[text.size() - 1 - tail] == accepted_[accepted_.size() - 1 - tail])
    ++tail;
  qsizetype head = 0;
  while (head < shorter - tail && text[head] == accepted_[head]) ++head;
  return {text.left(head), text.mid(head, text.size() - head - tail), text.right(tail)};
}

QString EditBox::Takeable(const QString& inserted, bool& refused) const {
  // Composed, so that a letter pasted as a base and its marks is one
  // character; each character as the user sees it becomes one of the box.
  const QString composed = inserted.normalized(QString::NormalizationForm_C);
  QString kept;
  kept.reserve(composed.size());
  QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, composed);
  qsizetype start = 0;
  for (qsizetype end = characters.toNextBoundary(); end != -1;
       start = end, end = characters.toNextBoundary()) {
    kept.append(TakenCharacter(QStringView(composed).mid(start, end - start), refused));
  }
  return kept;
}

QChar EditBox::TakenCharacter(QStringView seen, bool& refused) const {
  // A pasted line break, CR LF or either alone, and a tab are one blank.
  if (LineKind() == Lines::Single && IsPastedBlank(seen[0].unicode())) return u' ';
  const char32_t first = QChar::isHighSurrogate(seen[0].unicode()) && seen.size() > 1
                             ? QChar::surrogateToUcs4(seen[0], seen[1])
                             : seen[0].unicode();
  QChar character;
  if (first <= 0xFFFF && IsTakeable(static_cast<char16_t>(first), LineKind())) {
    character = QChar(static_cast<char16_t>(first));
    // Marks the letter has no character with: the letter alone is closest.
    if (seen.size() > 1) refused = true;
  } else {
    character = QChar(CharacterOfByte(TypedByteOf(first).Byte));
    refused = true;
  }
  if ((style_ & ES_UPPERCASE) != 0) {
    if (auto byte = ByteOfCharacter(character.unicode()))
      character = QChar(CharacterOfByte(CapitalOf(*byte)));
  }
  return character;
}

QString EditBox::KeepWhatFits(const Insertion& insertion, QString inserted, bool& refused) const {
  if (limit_ > 0) {
    qsizetype room = limit_ - static_cast<qsizetype>(
                                  BytesOfText(insertion.Head + insertion.Tail, LineKind()).size());
    qsizetype length = 0;
    for (; length < inserted.size(); ++length) {
      room -= static_cast<qsizetype>(FieldBytesOf(inserted[length].unicode(), LineKind()));
      if (room < 0) break;
    }
    if (length < inserted.size()) {
      inserted.truncate(length);
      refused = true;
    }
  }
  const bool scrolls = (style_ & (ES_AUTOHSCROLL | ES_MULTILINE)) != 0;
  while (!scrolls && !inserted.isEmpty() && !Fits(insertion.Head + inserted + insertion.Tail)) {
    inserted.chop(1);
    refused = true;
  }
  return inserted;
}

void EditBox::UserChanged() {
  if (setting_) return;
  const QString text = Text();
  const Insertion insertion = InsertionIn(text, Cursor());
  bool refused = false;
  const QString inserted = KeepWhatFits(insertion, Takeable(insertion.Inserted, refused), refused);
  const QString kept = insertion.Head + inserted + insertion.Tail;
  if (refused) MessageBeep(MB_OK);
  if (kept != text) {
    setting_ = true;
    ReplaceText(kept, static_cast<int>(insertion.Head.size() + inserted.size()));
    setting_ = false;
  }
  if (kept == accepted_) return;
  accepted_ = kept;
  changed_();
}

SingleLineEditWidget::SingleLineEditWidget(StyleBits style, std::function<void()> changed,
                                           QWidget* parent)
    : QLineEdit(parent), EditBox(style, std::move(changed)) {
  setMaxLength(32767);
  connect(this, &QLineEdit::textChanged, this, [this] { UserChanged(); });
}

void SingleLineEditWidget::ReplaceText(const QString& text, int cursor) {
  setText(text);
  setCursorPosition(cursor);
}

bool SingleLineEditWidget::Fits(const QString& text) const {
  QStyleOptionFrame option;
  initStyleOption(&option);
  QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
  QMargins margins = textMargins();
  // The line edit keeps two pixels free on either side, and one for the caret.
  int room = contents.width() - margins.left() - margins.right() - 2 * 2 - 1;
  return fontMetrics().horizontalAdvance(text) <= room;
}

MultiLineEditWidget::MultiLineEditWidget(StyleBits style, std::function<void()> changed,
                                         QWidget* parent)
    : QPlainTextEdit(parent), EditBox(style, std::move(changed)) {
  setTabChangesFocus(true);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // A multi-line box with WS_VSCROLL always shows its bar; lines wrap, so
  // it never scrolls sideways.
  setVerticalScrollBarPolicy((style & WS_VSCROLL) != 0 ? Qt::ScrollBarAlwaysOn
                                                       : Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  connect(this, &QPlainTextEdit::textChanged, this, [this] { UserChanged(); });
}

QString MultiLineEditWidget::Text() const {
  QString text = document()->toRawText();
  text.replace(QChar::ParagraphSeparator, u'\n');
  text.replace(QChar::LineSeparator, u'\n');
  return text;
}

void MultiLineEditWidget::ReplaceText(const QString& text, int cursor) {
  setPlainText(text);
  QTextCursor position(document());
  position.setPosition(std::min(cursor, static_cast<int>(text.size())));
  setTextCursor(position);
}

ListBoxWidget::ListBoxWidget(StyleBits style, std::function<void()> selectionChanged,
                             QWidget* parent)
    : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformItemSizes(true);
  // A classic list box scrolls sideways only over an extent the program
  // sets, which none does: an entry wider than the list is cut at its edge.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setTextElideMode(Qt::ElideNone);
  setVerticalScrollBarPolicy((style & WS_VSCROLL) != 0 ? Qt::ScrollBarAsNeeded
                                                       : Qt::ScrollBarAlwaysOff);
  if ((style & LBS_NOTIFY) != 0) {
    connect(this, &QListWidget::currentRowChanged, this,
            [this, changed = std::move(selectionChanged)] {
              if (!quiet_) changed();
            });
  }
}

QItemSelectionModel::SelectionFlags ListBoxWidget::selectionCommand(const QModelIndex& index,
                                                                    const QEvent* event) const {
  // A press or a drag where there is no entry names no person: the
  // selection stays, as the boxes still show its person.
  if (!index.isValid()) return QItemSelectionModel::NoUpdate;
  QItemSelectionModel::SelectionFlags command = QListWidget::selectionCommand(index, event);
  if (command.testFlag(QItemSelectionModel::Deselect)) return QItemSelectionModel::NoUpdate;
  return command;
}

void ListBoxWidget::SetRowQuietly(int row) {
  Quietly([&] {
    if (row < 0) {
      setCurrentRow(-1);
      clearSelection();
    } else {
      setCurrentRow(row);
    }
  });
}

void ListBoxWidget::Quietly(const std::function<void()>& change) {
  bool was = quiet_;
  quiet_ = true;
  change();
  quiet_ = was;
}

void FrameWidget::closeEvent(QCloseEvent* event) {
  event->accept();
  if (TApplication* application = TApplication::Current()) application->MainWindowClosed();
}

}  // namespace tellora::classlib
