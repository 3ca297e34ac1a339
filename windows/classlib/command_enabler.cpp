#include "classlib/command_enabler.h"

#include <QAction>

#include "classlib/qt_widgets.h"

namespace tellora::classlib {

void TCommandEnabler::Enable(bool enable) {
  answered_ = true;
  enabled_ = enable;
}

void TMenuItemEnabler::SetText(const char* text) { item_->setText(ResourceText(text)); }

}  // namespace tellora::classlib
