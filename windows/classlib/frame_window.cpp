/*
 * Puts a menu bar and a client dialog into one top-level window and passes menu commands on.
 * Create() makes the window first, then the menu, then the client, and takes the final size from
 * the last two. Opening a menu leads to EnableCommands() and choosing an item to RouteCommand();
 * both ask the same chain of windows, from the focused control outwards.
 */
#include "windows/classlib/frame_window.h"

#include <QApplication>
#include <QIcon>
#include <QMenuBar>
#include <QPixmap>
#include <QShortcut>

#include "windows/classlib/command_enabler.h"
#include "windows/classlib/dialog.h"
#include "windows/classlib/qt_widgets.h"

namespace tellora::classlib {

TFrameWindow::TFrameWindow(TWindow* parent, const char* title, TDialog* client)
    : TWindow(parent), title_(title), client_(client) {}

TFrameWindow::~TFrameWindow() { delete client_; }

void TFrameWindow::Create() {
  if (Widget() != nullptr) return;
  auto* frame = new FrameWidget(this);
  SetWidget(frame, true);
  frame->setWindowFlags(TopLevelFlags(Qt::Window, Attr.Style));
  frame->setWindowTitle(ResourceText(title_));
  if (icon_ != nullptr) frame->setWindowIcon(QIcon(QPixmap::fromImage(IconImage(*icon_))));
  BuildMenu();
  if (client_ != nullptr) {
    // Set before the client's window is made, so that its SetupWindow() can already use
    // GetFrame().
    client_->frame_ = this;
    client_->CreateWindow(frame);
    frame->setCentralWidget(client_->Widget());
  }
  const QSize client = client_ != nullptr ? client_->Widget()->size() : QSize(200, 100);
  // The menu bar has not been laid out yet, so its size hint is used. A client of 300 by 200 under
  // a menu 22 high makes a frame of 300 by 222.
  const int menuHeight = menu_ != nullptr ? frame->menuBar()->sizeHint().height() : 0;
  const QSize whole(client.width(), client.height() + menuHeight);
  // Without a sizing border the frame keeps the size it was made with.
  if ((Attr.Style & WS_THICKFRAME) == 0) {
    frame->setFixedSize(shrink_to_client_ ? whole : frame->size());
  } else {
    frame->resize(whole);
  }
}

void TFrameWindow::BuildMenu() {
  if (menu_ == nullptr) return;
  auto* frame = static_cast<FrameWidget*>(Widget());
  int popupIndex = 0;
  for (const PopupTemplate& popup : menu_->Popups) {
    QMenu* menu = frame->menuBar()->addMenu(ResourceText(popup.Text));
    for (const MenuItemTemplate& item : popup.Items) {
      if (item.Text == nullptr) {
        menu->addSeparator();
        continue;
      }
      QAction* action = menu->addAction(ResourceText(item.Text));
      // EnableCommands() reads the id back from here.
      action->setData(item.Id);
      QObject::connect(action, &QAction::triggered, frame,
                       [this, id = item.Id] { RouteCommand(id); });
    }
    // popupIndex is the menu's position in the menu bar, so each popup of the template must add
    // exactly one action to the bar.
    QObject::connect(menu, &QMenu::aboutToShow, frame,
                     [this, popupIndex] { EnableCommands(popupIndex); });
    ++popupIndex;
  }
  // F10 takes the keyboard to the menu bar, as Alt alone does.
  auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), frame);
  QObject::connect(menuKey, &QShortcut::activated, frame, [bar = frame->menuBar()] {
    if (!bar->actions().isEmpty()) bar->setActiveAction(bar->actions().first());
  });
}

namespace {

// The command chain: the control with the focus, its dialog, the frame.
std::vector<TWindow*> CommandChain(TFrameWindow& frame, TDialog* client) {
  // Built anew for each request, as the focus may have moved. A focused widget without a control
  // object is passed over, and the chain then starts at the dialog.
  std::vector<TWindow*> chain;
  if (client != nullptr) {
    QWidget* focus = QApplication::focusWidget();
    for (TWindow* control : client->Children())
      if (focus != nullptr && control->Widget() == focus) chain.push_back(control);
    chain.push_back(client);
  }
  chain.push_back(&frame);
  return chain;
}

}  // namespace

void TFrameWindow::EnableCommands(int popupIndex) {
  auto* frame = static_cast<FrameWidget*>(Widget());
  const QList<QAction*> popups = frame->menuBar()->actions();
  if (popupIndex < 0 || popupIndex >= popups.size() || popups[popupIndex]->menu() == nullptr)
    return;
  const std::vector<TWindow*> chain = CommandChain(*this, client_);
  for (QAction* action : popups[popupIndex]->menu()->actions()) {
    if (action->isSeparator()) continue;
    const int id = action->data().toInt();
    TMenuItemEnabler enabler(action);
    // The first window that answers ends the search, so a focused control takes precedence over
    // its dialog, and the dialog over the frame.
    for (TWindow* window : chain)
      if (window->RespondEnable(id, enabler)) break;
    bool handled = false;
    // An item is greyed unless some window of the chain has an entry for its command.
    for (TWindow* window : chain) handled = handled || window->HasCommand(id);
    action->setEnabled(handled);
  }
}

void TFrameWindow::RouteCommand(int id) {
  // Stops at the first window that handles the command, so it runs once at most.
  for (TWindow* window : CommandChain(*this, client_))
    if (window->Respond(Msg::Command, id)) return;
}

void TFrameWindow::ShowWindow() {
  if (Widget() == nullptr) return;
  Widget()->show();
  // Without a window manager no one else gives a new window the keyboard.
  Widget()->activateWindow();
}

void TFrameWindow::CloseWindow() {
  if (Widget() != nullptr) Widget()->close();
}

}  // namespace tellora::classlib
