/*
 * Runs a program in a forked child whose output and errors go to two files in a temporary folder,
 * and watches it by polling. The constructor returns without waiting for the program to start, so
 * a test that sends a signal first uses Catches to see that the handler is there. Wait collects
 * the exit code and keeps it, which also tells the destructor that there is nothing left to kill.
 */
#include "tests/support/program_process.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <thread>

namespace tellora::testing {

namespace {

// In the child: its standard files, its folder and variables, its user.
[[noreturn]] void StartAsChild(const std::vector<std::string>& arguments, const ProgramStart& start,
                               const std::filesystem::path& output) {
  // The files are opened before the change of folder and user below: a relative Input is resolved
  // from the parent's folder, and the output folder need not be open to the other user.
  int input = ::open(start.Input.c_str(), O_RDONLY);
  int out = ::open((output / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  int err = ::open((output / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Exit code 126 means the setup failed and 127 that the program could not be executed.
  if (input < 0 || out < 0 || err < 0 || ::dup2(input, 0) < 0 || ::dup2(out, 1) < 0 ||
      ::dup2(err, 2) < 0)
    ::_exit(126);
  for (const auto& [name, value] : start.Environment)
    value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
  if (::chdir(start.Folder.c_str()) != 0 || (start.AsNobody && !BecomeNobody())) ::_exit(126);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  ::execv(argv[0], argv.data());
  ::_exit(127);
}

// The signals a process catches, from the SigCgt line of its status.
unsigned long long CaughtSignals(pid_t process) {
  std::ifstream status("/proc/" + std::to_string(process) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("SigCgt:", 0) == 0) return std::stoull(line.substr(7), nullptr, 16);
  return 0;
}

}  // namespace

ProgramProcess::ProgramProcess(const std::vector<std::string>& arguments,
                               const ProgramStart& start) {
  id_ = ::fork();
  if (id_ == 0) StartAsChild(arguments, start, output_.Path());
}

ProgramProcess::~ProgramProcess() {
  // Once Wait has collected the process, its number may be given to another one, so it must not be
  // signalled any more.
  if (id_ > 0 && !status_) {
    ::kill(id_, SIGKILL);
    ::waitpid(id_, nullptr, 0);
  }
}

bool ProgramProcess::Catches(int signal, std::chrono::milliseconds longest) const {
  const auto end = std::chrono::steady_clock::now() + longest;
  // Signal n is bit n - 1 of the mask: SIGTERM, 15, is tested with 0x4000. A status that cannot be
  // read gives 0, so the wait simply goes on until the time is up.
  while ((CaughtSignals(id_) & (1ULL << (signal - 1))) == 0) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

std::optional<int> ProgramProcess::Wait(std::chrono::milliseconds longest) {
  const auto end = std::chrono::steady_clock::now() + longest;
  // A second call returns the stored code at once, and a failed fork gives nothing without
  // waiting.
  while (!status_ && id_ > 0) {
    int status = 0;
    // WNOHANG returns at once while the program still runs. The check comes before the clock is
    // read, so even a limit of 0 finds a program that has already ended.
    if (::waitpid(id_, &status, WNOHANG) == id_) {
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    } else if (std::chrono::steady_clock::now() > end) {
      return std::nullopt;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  return status_;
}

}  // namespace tellora::testing
