#include "windows/classlib/application.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QSessionManager>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>

#include "windows/classlib/frame_window.h"
#include "windows/classlib/qt_widgets.h"

namespace tellora::classlib {

namespace {

TApplication* CurrentApplication = nullptr;
int TerminatePipeWrite = -1;

// The signals that end the run as a close of the main window does: a
// terminate request, the terminal hung up, Ctrl-C and Ctrl-\ typed there.
constexpr int EndingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

extern "C" void OnTerminate(int) {
  const char signalled = 1;
  // Only a write is safe in a signal handler; the loop reads it. The
  // interrupted code may be about to read errno.
  const int interrupted = errno;
  [[maybe_unused]] ssize_t written = ::write(TerminatePipeWrite, &signalled, 1);
  errno = interrupted;
}

}  // namespace

struct TApplication::Private {
  std::unique_ptr<QApplication> OwnApplication;
  QEventLoop* MainLoop = nullptr;
  int TerminatePipe[2] = {-1, -1};
  std::unique_ptr<QSocketNotifier> TerminateNotifier;
  struct sigaction Previous[std::size(EndingSignals)]{};
  QMetaObject::Connection SessionEnd;
};

TApplication::TApplication() : private_(std::make_unique<Private>()) {
  if (QApplication::instance() == nullptr) {
    static int argc = 1;
    static char name[] = "tlrgui";
    static char* argv[] = {name, nullptr};
    private_->OwnApplication = std::make_unique<QApplication>(argc, argv);
  }
  QApplication::setQuitOnLastWindowClosed(false);
  CurrentApplication = this;

  // These signals end the run like a close of the main window, so that
  // what was typed reaches the file.
  if (::pipe2(private_->TerminatePipe, O_CLOEXEC | O_NONBLOCK) == 0) {
    TerminatePipeWrite = private_->TerminatePipe[1];
    private_->TerminateNotifier =
        std::make_unique<QSocketNotifier>(private_->TerminatePipe[0], QSocketNotifier::Read);
    QObject::connect(private_->TerminateNotifier.get(), &QSocketNotifier::activated, [this] {
      char drained[16];
      while (::read(private_->TerminatePipe[0], drained, sizeof drained) > 0) {
      }
      EndSession();
    });
    struct sigaction action {};
    action.sa_handler = OnTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(EndingSignals); ++i)
      sigaction(EndingSignals[i], &action, &private_->Previous[i]);
  }
  // Once for the process, for whichever application stands when it ends.
  [[maybe_unused]] static const int endsWithTheProcess = std::atexit(EndWithTheProcess);
  auto* guiApplication = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  private_->SessionEnd =
      QObject::connect(guiApplication, &QGuiApplication::commitDataRequest, guiApplication,
                       [this](QSessionManager&) { EndSession(); });
}

TApplication::~TApplication() {
  main_window_.reset();
  if (private_->TerminateNotifier) {
    for (std::size_t i = 0; i < std::size(EndingSignals); ++i)
      sigaction(EndingSignals[i], &private_->Previous[i], nullptr);
    private_->TerminateNotifier.reset();
    TerminatePipeWrite = -1;
    ::close(private_->TerminatePipe[0]);
    ::close(private_->TerminatePipe[1]);
  }
  if (CurrentApplication == this) CurrentApplication = nullptr;
  QObject::disconnect(private_->SessionEnd);
  private_->OwnApplication.reset();
}

int TApplication::Run() {
  InitInstance();
  Started();
  return MessageLoop();
}

void TApplication::InitInstance() {
  InitMainWindow();
  if (main_window_ != nullptr) {
    main_window_->Create();
    main_window_->ShowWindow();
  }
}

int TApplication::MessageLoop() {
  if (closed_ || ending_) return 0;
  QEventLoop loop;
  private_->MainLoop = &loop;
  int result = loop.exec();
  private_->MainLoop = nullptr;
  return result;
}

void TApplication::SetMainWindow(TFrameWindow* frame) { main_window_.reset(frame); }

void TApplication::EndSession() {
  ending_ = true;
  for (auto loop = ModalLoops().rbegin(); loop != ModalLoops().rend(); ++loop) (*loop)->exit(0);
  if (private_->MainLoop != nullptr) private_->MainLoop->exit(0);
}

void TApplication::MainWindowClosed() {
  closed_ = true;
  if (private_->MainLoop != nullptr) private_->MainLoop->exit(0);
}

// The windowing system calls exit() when it loses the display, while this
// application still stands: it gets its say before the process ends, and
// the rest of the way out (Qt's own clean-up, without a display) is skipped.
void TApplication::EndWithTheProcess() {
  TApplication* application = CurrentApplication;
  if (application == nullptr) return;
  application->ending_ = true;
  const int code = application->DisplayLost();
  std::fflush(nullptr);
  std::_Exit(code);
}

TApplication* TApplication::Current() { return CurrentApplication; }

std::string TApplication::ExecutablePath() {
  std::error_code error;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) return path.string();
  return QCoreApplication::applicationFilePath().toStdString();
}

}  // namespace tellora::classlib
