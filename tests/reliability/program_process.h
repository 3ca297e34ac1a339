#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/test_files.h"

namespace tellora::reliability {

// A program run as a process of its own in a folder, with arguments and
// variables added to its environment ("NAME=value"), its standard error
// kept; killed if still running when this goes.
class ProgramProcess {
 public:
  ProgramProcess(const std::filesystem::path& binary, const std::filesystem::path& folder,
                 const std::vector<std::string>& environment = {},
                 const std::vector<std::string>& arguments = {});
  ~ProgramProcess();
  ProgramProcess(const ProgramProcess&) = delete;
  ProgramProcess& operator=(const ProgramProcess&) = delete;

  // Signal() sends a signal to the program.
  void Signal(int signal) const;
  // Running() is true until the program has ended.
  bool Running();
  // WaitForExit() is the exit code once the program has ended by itself,
  // -1 when a signal ended it, nothing when it still runs after `longest`.
  std::optional<int> WaitForExit(std::chrono::milliseconds longest);
  // Errors() is what the program wrote to its standard error.
  std::string Errors() const;

 private:
  pid_t process_ = -1;
  std::optional<int> status_;
  testing::TemporaryFolder record_;
};

}  // namespace tellora::reliability
