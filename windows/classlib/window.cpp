/*
 * Keeps the tree of parent and child windows and routes messages to handlers. The constructor
 * links a window into its parent's list; the destructor unlinks it and takes the whole subtree
 * along. Every lookup goes through FindResponse(), so all callers agree on which entry wins.
 */
#include "windows/classlib/window.h"

#include <QWidget>

#include "windows/classlib/command_enabler.h"
#include "windows/classlib/message_box.h"

namespace tellora::classlib {

TWindow::TWindow(TWindow* parent, int id) : parent_(parent), id_(id) {
  if (parent_ != nullptr) parent_->children_.push_back(this);
}

TWindow::~TWindow() {
  for (TWindow* child : children_) {
    // Clearing the link first keeps the child's destructor from erasing itself out of the list
    // this loop walks.
    child->parent_ = nullptr;
    delete child;
  }
  if (parent_ != nullptr) std::erase(parent_->children_, this);
  // The children go first because a Qt widget deletes its child widgets, and a child's owned
  // widget could otherwise be deleted twice.
  if (owns_widget_) delete widget_;
}

const TWindow::Response* TWindow::FindResponse(Msg message, int id) const {
  for (const auto& table : tables_) {
    for (const Response& response : table) {
      if (response.Message == message && response.Id == id) return &response;
    }
  }
  return nullptr;
}

bool TWindow::Respond(Msg message, int id) {
  const Response* response = FindResponse(message, id);
  // An entry without a handler ends the search as unanswered; a base's table is not tried after
  // it.
  if (response == nullptr || !response->Handler) return false;
  response->Handler();
  return true;
}

bool TWindow::RespondEnable(int id, TCommandEnabler& enabler) {
  const Response* response = FindResponse(Msg::CommandEnable, id);
  if (response == nullptr || !response->Enabler) return false;
  response->Enabler(enabler);
  return true;
}

bool TWindow::HasCommand(int id) const { return FindResponse(Msg::Command, id) != nullptr; }

int TWindow::MessageBox(const char* text, const char* caption, unsigned flags) {
  return classlib::MessageBox(this, text, caption, flags);
}

void TWindow::EnableWindow(bool enable) {
  if (widget_ != nullptr) widget_->setEnabled(enable);
}

void TWindow::SetWidget(QWidget* widget, bool owned) {
  widget_ = widget;
  owns_widget_ = owned;
}

}  // namespace tellora::classlib
