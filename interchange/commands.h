#pragma once

#include <ostream>

#include "interchange/command_line.h"

namespace tellora::interchange {

inline constexpr int ExitDone = 0;
inline constexpr int ExitFailed = 1;
inline constexpr int ExitUsage = 2;

// RunCommand() carries out a command line on the directory file: its
// output goes to `out`, every message, each beginning "tlrcard: ", to
// `messages`. Returns the exit status.
int RunCommand(const CardCommandLine& line, std::ostream& out, std::ostream& messages);

}  // namespace tellora::interchange
