#pragma once

#include <vector>

#include "windows/classlib/resource_types.h"
#include "windows/classlib/window.h"

namespace tellora::classlib {

struct BaseUnits;
struct PixelRect;
class TFrameWindow;

// A dialog built from a dialog template, run modally or held as the client
// of a frame window. Its own response table closes it on IDOK (result 1),
// IDCANCEL and the request to close (result 2).
class TDialog : public TWindow {
 public:
  TDialog(TWindow* parent, const DialogTemplate& dialogTemplate);
  ~TDialog() override;

  // Create() makes the dialog's window and its controls from the template,
  // binds the control objects and runs SetupWindow().
  void Create();
  // Execute() runs the dialog modally and gives the command that ended it.
  int Execute();
  // CloseWindow() ends the dialog with a result: a modal run returns it, a
  // frame's client closes the frame.
  void CloseWindow(int result = IDCANCEL);

  // GetFrame() is the frame whose client this dialog is, or nullptr.
  TFrameWindow* GetFrame() const { return frame_; }
  // ControlWidget() is the window of a control by its id; for the class
  // library and its tests.
  QWidget* ControlWidget(int id) const;

 protected:
  // SetupWindow() runs once the window and its controls exist, before the
  // dialog is first drawn; overrides call it first.
  virtual void SetupWindow() {}

  void CmOk();
  void CmCancel();
  void EvClose();

 private:
  friend class TFrameWindow;
  void CreateWindow(QWidget* host);
  // Place() puts a top-level dialog's window where its template's frame,
  // in pixels, says.
  void Place(QWidget& dialog, const PixelRect& frame) const;
  void CreateControls(QWidget& dialog, const BaseUnits& base);
  void BindControls();

  const DialogTemplate& template_;
  TFrameWindow* frame_ = nullptr;
  bool running_modal_ = false;
  std::vector<QWidget*> controls_;
};

}  // namespace tellora::classlib
