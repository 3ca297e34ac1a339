#pragma once

#include <string>

#include "windows/classlib/resource_types.h"
#include "windows/classlib/window.h"

namespace tellora::classlib {

class TDialog;

// A top-level window with a caption, a menu bar and a dialog as its client.
class TFrameWindow : public TWindow {
 public:
  // Attributes read when the window is created.
  struct Attributes {
    StyleBits Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN;
  };

  // The frame owns its client, a dialog created without parent.
  TFrameWindow(TWindow* parent, const char* title, TDialog* client);
  ~TFrameWindow() override;

  Attributes Attr;

  // SetShrinkToClient() makes the frame fit its client area exactly to the
  // client's size.
  void SetShrinkToClient(bool shrink) { shrink_to_client_ = shrink; }
  // AssignMenu() gives the frame its menu bar, which F10 and Alt open.
  void AssignMenu(const MenuTemplate& menu) { menu_ = &menu; }
  // SetIcon() gives the frame its icon.
  void SetIcon(const IconResource& icon) { icon_ = &icon; }

  // Create() makes the window, its menu and its client; ShowWindow() shows it.
  void Create();
  void ShowWindow();
  // CloseWindow() closes the frame, which ends the application's run.
  void CloseWindow();

  // EnableCommands() asks about every item of one drop-down menu along the
  // command chain, as just before it opens; for the class library and tests.
  void EnableCommands(int popupIndex);
  // RouteCommand() hands a menu command to the first window of the chain
  // that has an entry for it.
  void RouteCommand(int id);

 private:
  void BuildMenu();

  std::string title_;
  TDialog* client_;
  bool shrink_to_client_ = false;
  const MenuTemplate* menu_ = nullptr;
  const IconResource* icon_ = nullptr;
};

}  // namespace tellora::classlib
