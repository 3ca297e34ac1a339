/*
 * Starts a program in a child process and follows it until it ends. The child sets its
 * environment, input, error file and folder before it becomes the program, while the parent keeps
 * the process id. The exit status can be collected from the system only once, so Running() stores
 * it, and waiting and the destructor both go through Running().
 */
#include "tests/reliability/program_process.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace tellora::reliability {

ProgramProcess::ProgramProcess(const std::filesystem::path& binary,
                               const std::filesystem::path& folder,
                               const std::vector<std::string>& environment,
                               const std::vector<std::string>& arguments) {
  const std::string errors = (record_ / "stderr").string();
  const std::string name = binary.filename().string();
  // The program sees only its file name as argv[0]; execv gets the full path. The pointers lead
  // into `name` and `arguments`, which must stay unchanged until then.
  std::vector<char*> argv = {const_cast<char*>(name.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  process_ = ::fork();
  if (process_ == 0) {
    for (const std::string& variable : environment) {
      // Split at the first '=', so a value may contain more of them: "A=b=c" sets A to "b=c".
      const std::size_t equals = variable.find('=');
      ::setenv(variable.substr(0, equals).c_str(), variable.substr(equals + 1).c_str(), 1);
    }
    const int in = ::open("/dev/null", O_RDONLY);
    const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The child leaves by _exit, which skips the exit handlers and buffered output copied from the
    // parent. Code 126 means this setup failed.
    if (in < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(err, 2) < 0 ||
        ::chdir(folder.c_str()) != 0)
      ::_exit(126);
    ::execv(binary.c_str(), argv.data());
    ::_exit(127);
  }
}

ProgramProcess::~ProgramProcess() {
  // Running() comes first so that a program already collected is not signalled. The wait after the
  // kill leaves no zombie.
  if (Running()) {
    ::kill(process_, SIGKILL);
    ::waitpid(process_, nullptr, 0);
  }
}

void ProgramProcess::Signal(int signal) const { ::kill(process_, signal); }

bool ProgramProcess::Running() {
  int status = 0;
  if (!status_ && process_ > 0 && ::waitpid(process_, &status, WNOHANG) == process_)
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return process_ > 0 && !status_;
}

std::optional<int> ProgramProcess::WaitForExit(std::chrono::milliseconds longest) {
  const auto end = std::chrono::steady_clock::now() + longest;
  // Running() is asked before the clock, so even a wait of zero notices a program that has ended.
  while (Running() && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return status_;
}

std::string ProgramProcess::Errors() const { return testing::ReadFile(record_ / "stderr"); }

}  // namespace tellora::reliability
