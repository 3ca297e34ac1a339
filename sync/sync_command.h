#pragma once

#include <ostream>

#include "interchange/command_line.h"

namespace tellora::sync {

// RunSyncCommand() carries out `tlrcard sync`: what it would do goes to
// `out` on a dry run, every message and the summary, each beginning
// "tlrcard: ", to `messages`. Returns the exit status: 0 when the sync
// completed, 1 when anything failed, 2 for a mistaken command line.
int RunSyncCommand(const interchange::CardCommandLine& line, std::ostream& out,
                   std::ostream& messages);

}  // namespace tellora::sync
