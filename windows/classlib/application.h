#pragma once

#include <memory>
#include <string>

namespace tellora::classlib {

class TFrameWindow;

// The application: it owns the main window and runs the message loop.
// When the desktop session ends or the process gets SIGTERM, SIGHUP, SIGINT
// or SIGQUIT, the run ends as if the main window had been closed, and
// every modal dialog or message box still open returns its cancelling
// answer. When the display goes (its server ended with the desktop
// session, or the connection to it broke), the windowing system ends the
// process at once, from inside the loop: the application is then told
// through DisplayLost(), and the process ends with its answer.
class TApplication {
 public:
  TApplication();
  virtual ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // Run() creates and shows the main window, runs Started() and then the
  // message loop until the main window closes, and gives the run's result.
  int Run();
  // InitInstance() creates and shows the main window without running the
  // loop; Run() calls it.
  void InitInstance();
  // MessageLoop() runs until the main window closes or the session ends.
  int MessageLoop();

  // GetMainWindow() is the main window, or nullptr before InitMainWindow().
  TFrameWindow* GetMainWindow() const { return main_window_.get(); }
  // SetMainWindow() makes a frame the main window; the application owns it.
  void SetMainWindow(TFrameWindow* frame);

  // EndSession() ends the run as a close of the main window would.
  void EndSession();
  // IsEnding() tells whether the session is ending.
  bool IsEnding() const { return ending_; }
  // MainWindowClosed() is called by the main window when it closes.
  void MainWindowClosed();

  // Current() is the application being run, or nullptr.
  static TApplication* Current();
  // ExecutablePath() is the full path of the program's own file.
  static std::string ExecutablePath();

 protected:
  // InitMainWindow() creates the main window; called once by InitInstance().
  virtual void InitMainWindow() {}
  // Started() runs once Run() has shown the main window, before the
  // message loop: for what the user must be told first.
  virtual void Started() {}
  // DisplayLost() is the application's last act once its display has
  // gone: the session is ending, and no window can be shown any more. Its
  // result is the process's exit code.
  virtual int DisplayLost() { return 1; }

 private:
  static void EndWithTheProcess();

  struct Private;
  std::unique_ptr<Private> private_;
  std::unique_ptr<TFrameWindow> main_window_;
  bool ending_ = false;
  bool closed_ = false;
};

}  // namespace tellora::classlib
