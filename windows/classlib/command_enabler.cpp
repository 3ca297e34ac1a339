/*
 * Renames a menu item, turning the resource text into Qt's text first.
 */
#include "windows/classlib/command_enabler.h"

#include <QAction>

#include "windows/classlib/qt_widgets.h"

namespace tellora::classlib {

void TMenuItemEnabler::SetText(const char* text) { item_->setText(ResourceText(text)); }

}  // namespace tellora::classlib
