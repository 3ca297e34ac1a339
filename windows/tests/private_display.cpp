#include "windows/tests/private_display.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

namespace tellora::testing {

namespace {

// The output of a shell command, without the last line end.
std::string Output(const std::string& command) {
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    ::pclose(pipe);
  }
  while (!output.empty() && output.back() == '\n') output.pop_back();
  return output;
}

void Pause(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace

bool OnPath(const char* program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

PrivateDisplay::PrivateDisplay() {
  int fds[2];
  if (::pipe(fds) != 0) return;
  pid_ = ::fork();
  if (pid_ == 0) {
    ::close(fds[0]);
    int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    std::string fd = std::to_string(fds[1]);
    ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
             "tcp", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  // Xvfb writes its display number and a line end once it takes clients.
  std::string number;
  char byte = 0;
  while (::read(fds[0], &byte, 1) == 1 && byte != '\n') number.push_back(byte);
  ::close(fds[0]);
  if (!number.empty()) display_ = ":" + number;
  // A client may still be refused for a moment; wait until one gets in.
  for (int wait = 0; wait < 100 && Started(); ++wait) {
    if (!Run("xdotool getdisplaygeometry").empty()) return;
    Pause(50);
  }
  display_.clear();
}

PrivateDisplay::~PrivateDisplay() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
}

std::string PrivateDisplay::Run(const std::string& command) const {
  return Output("DISPLAY=" + display_ + " timeout 20 " + command + " 2>/dev/null");
}

void PrivateDisplay::Screenshot(const std::string& window, const std::string& png) const {
  Run("sh -c 'xwd -silent -id " + window + " | convert xwd:- " + png + "'");
}

void PrivateDisplay::Focus(const std::string& window) const {
  Run("xdotool windowfocus --sync " + window);
  Pause(300);
}

bool PrivateDisplay::WaitForFocus(const std::string& window) const {
  for (int wait = 0; wait < 200; ++wait) {
    if (Run("xdotool getwindowfocus") == window) return true;
    Pause(50);
  }
  return false;
}

std::string PrivateDisplay::WaitForWindow(const std::string& title) const {
  return Run("xdotool search --sync --onlyvisible --name '^" + title + "$'");
}

bool PrivateDisplay::OpenMenu(const std::string& altKey) const {
  Keys(altKey);
  for (int wait = 0; wait < 100; ++wait) {
    std::string windows = Run("xdotool search --onlyvisible --classname tlrgui");
    if (std::count(windows.begin(), windows.end(), '\n') >= 1) {
      Pause(300);  // the menu needs a moment to be painted and take keys
      return true;
    }
    Pause(50);
  }
  return false;
}

void PrivateDisplay::Keys(const std::string& keys) const { Run("xdotool key --delay 80 " + keys); }

void PrivateDisplay::Type(const std::string& text) const {
  // xdotool reads its text in the locale's charset: in the C locale of a
  // user who set none, every letter outside ASCII would be dropped.
  Run("env LC_ALL=C.UTF-8 xdotool type --delay 60 '" + text + "'");
}

}  // namespace tellora::testing
