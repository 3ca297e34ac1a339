#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/test_files.h"

namespace tellora::testing {

// How a program is started: in which folder, with which variables changed
// (a value of nullopt unsets it), as which user, and with which file on
// its standard input (none when not given).
struct ProgramStart {
  std::filesystem::path Folder = "/";
  std::map<std::string, std::optional<std::string>> Environment = {};
  bool AsNobody = false;  // as user and group 65534, as RunAsNobody()
  std::filesystem::path Input = "/dev/null";
};

// A command line and the program's answer to it, for tables of cases: the
// exit code, where the answer goes, and its first line.
struct AnswerCase {
  const char* Name;
  std::vector<std::string> Arguments;
  int ExitCode;
  bool OnStandardOutput;  // else on standard error, and nothing on the output
  std::string FirstLine;
};

// A program run as a process of its own, with what it writes kept apart;
// killed, if still running, when this ends.
class ProgramProcess {
 public:
  ProgramProcess(const std::vector<std::string>& arguments, const ProgramStart& start);
  ~ProgramProcess();
  ProgramProcess(const ProgramProcess&) = delete;
  ProgramProcess& operator=(const ProgramProcess&) = delete;

  pid_t Id() const { return id_; }
  // Catches() waits until the program catches `signal` (its handler is
  // installed), so that the signal reaches the program and not its
  // default action; false when that does not happen in time.
  bool Catches(int signal, std::chrono::milliseconds longest = std::chrono::seconds(10)) const;
  // Wait() is the exit code once the program has ended by itself (-1 when
  // a signal ended it), or nothing when it has not ended in time.
  std::optional<int> Wait(std::chrono::milliseconds longest = std::chrono::seconds(20));

  std::string Output() const { return ReadFile(output_.Path() / "out"); }
  std::string Errors() const { return ReadFile(output_.Path() / "err"); }

 private:
  TemporaryFolder output_;
  pid_t id_ = -1;
  std::optional<int> status_;
};

}  // namespace tellora::testing
