#include "classlib/window.h"

#include <QWidget>
#include <algorithm>

#include "classlib/command_enabler.h"
#include "classlib/message_box.h"

namespace tellora::classlib {

TWindow::TWindow(TWindow* parent, int id) : parent_(parent), id_(id) {
  if (parent_ != nullptr) parent_->children_.push_back(this);
}

TWindow::~TWindow() {
  for (TWindow* child : children_) {
    child->parent_ = nullptr;
    delete child;
  }
  if (parent_ != nullptr) std::erase(parent_->children_, this);
  if (owns_widget_) delete widget_;
}

bool TWindow::Respond(Msg message, int id) {
  for (const auto& table : tables_) {
    for (const Response& response : table) {
      if (response.Message == message && response.Id == id && response.Handler) {
        response.Handler();
        return true;
      }
    }
  }
  return false;
}

bool TWindow::RespondEnable(int id, TCommandEnabler& enabler) {
  for (const auto& table : tables_) {
    for (const Response& response : table) {
      if (response.Message == Msg::CommandEnable && response.Id == id && response.Enabler) {
        response.Enabler(enabler);
        return true;
      }
    }
  }
  return false;
}

bool TWindow::HasCommand(int id) const {
  return std::any_of(tables_.begin(), tables_.end(), [id](const auto& table) {
    return std::any_of(table.begin(), table.end(), [id](const Response& response) {
      return response.Message == Msg::Command && response.Id == id;
    });
  });
}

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
