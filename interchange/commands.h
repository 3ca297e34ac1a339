#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "interchange/command_line.h"

namespace tellora::interchange {

inline constexpr int ExitDone = 0;
inline constexpr int ExitFailed = 1;
inline constexpr int ExitUsage = 2;

// RunCommand() carries out a command line on the directory file: its
// output goes to `out`, every message, each beginning "tlrcard: ", to
// `messages`. Returns the exit status.
int RunCommand(const CardCommandLine& line, std::ostream& out, std::ostream& messages);

// RunCardProgram() is the body of a main() of tlrcard's: it reads the
// arguments and gives the command line to `run`, whose exit status it
// returns; a mistaken line (2), an error `run` throws and an output that
// could not be written (1) it tells on `messages`.
int RunCardProgram(const std::vector<std::string>& arguments, std::ostream& out,
                   std::ostream& messages, const std::function<int(const CardCommandLine&)>& run);

}  // namespace tellora::interchange
