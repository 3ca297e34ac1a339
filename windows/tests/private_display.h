#pragma once

#include <sys/types.h>

#include <string>

namespace tellora::testing {

// OnPath() tells whether a program can be found on the PATH.
bool OnPath(const char* program);

// An X server of our own on a display number it picks itself, and the
// xdotool gestures of a user on it.
class PrivateDisplay {
 public:
  PrivateDisplay();
  ~PrivateDisplay();
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;

  bool Started() const { return display_.size() > 1; }
  // Name() is the display's name, for DISPLAY.
  const std::string& Name() const { return display_; }

  // Run() runs an X client on this display and gives its output.
  std::string Run(const std::string& command) const;
  void Screenshot(const std::string& window, const std::string& png) const;
  // Focus() gives a window the keyboard and waits a moment for it to take keys.
  void Focus(const std::string& window) const;
  // WaitForFocus() waits until a window has the keyboard, with no one
  // giving it; false when it does not get it in time.
  bool WaitForFocus(const std::string& window) const;
  // WaitForWindow() gives the ids of the visible windows of this title,
  // one a line, once there is one.
  std::string WaitForWindow(const std::string& title) const;
  // OpenMenu() presses the menu's Alt key and waits until the drop-down
  // menu is on the screen, a second window of tlrgui.
  bool OpenMenu(const std::string& altKey) const;
  void Keys(const std::string& keys) const;
  // Type() types UTF-8 text as a user's keys, whatever the locale.
  void Type(const std::string& text) const;

 private:
  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace tellora::testing
