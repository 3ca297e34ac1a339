#include "textmode/terminal/terminal_signals.h"

#include <signal.h>

#include <csignal>
#include <initializer_list>

namespace tellora::textmode {

namespace {

volatile std::sig_atomic_t quit_signalled = 0;
volatile std::sig_atomic_t hung_up = 0;
void (*restore_terminal)() = nullptr;

extern "C" void OnQuitSignal(int signal) {
  quit_signalled = 1;
  if (signal == SIGHUP) hung_up = 1;
}

// Gives the terminal back, then dies of the signal: SA_RESETHAND has put
// the default action back, so raising it again ends the program as the
// crash would have, core file and all.
extern "C" void OnCrashSignal(int signal) {
  if (void (*restore)() = restore_terminal) {
    restore_terminal = nullptr;
    restore();
  }
  raise(signal);
}

void Handle(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signal, &action, nullptr);
}

}  // namespace

void InstallSignalHandlers(void (*restore)()) {
  restore_terminal = restore;
  // No SA_RESTART: a wait on the keyboard returns at once and sees the flag.
  Handle(SIGHUP, OnQuitSignal, 0);
  Handle(SIGTERM, OnQuitSignal, 0);
  Handle(SIGINT, SIG_IGN, 0);
  Handle(SIGQUIT, SIG_IGN, 0);
  // A file beyond the user's size limit (ulimit -f) then fails its write,
  // and the save says so, instead of ending the program in the middle.
  Handle(SIGXFSZ, SIG_IGN, 0);
  for (int crash : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) {
    Handle(crash, OnCrashSignal, SA_RESETHAND | SA_NODEFER);
  }
}

bool QuitSignalled() { return quit_signalled != 0; }

bool HungUp() { return hung_up != 0; }

void ClearQuitSignal() {
  quit_signalled = 0;
  hung_up = 0;
}

}  // namespace tellora::textmode
