#pragma once

#include <filesystem>
#include <ostream>

#include "interchange/command_line.h"

namespace tellora::sync {

// RunSyncCommand() carries out `tlrcard sync` on the directory file at
// `path`: what it would do goes to `out` on a dry run, every message and
// the summary, each beginning "tlrcard: ", to `messages`. Returns the exit
// status: 0 when the sync completed, 1 when anything failed, 2 for a
// mistaken command line.
int RunSyncCommand(const interchange::CardCommandLine& line, const std::filesystem::path& path,
                   std::ostream& out, std::ostream& messages);

}  // namespace tellora::sync
