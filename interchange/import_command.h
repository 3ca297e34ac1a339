#pragma once

#include <ostream>

#include "core/directory_file.h"
#include "interchange/command_line.h"

namespace tellora::interchange {

// RunImport() carries out `tlrcard import`: reads every input, tells what
// the import does and loses, keeps aside whole what does not come in
// whole, and saves the directory; when the save fails, what came through
// a pipe is rescued with the directory. Its output (a dry run's list)
// goes to `out`, every message to `messages`. Returns the exit status.
int RunImport(const CardCommandLine& line, DirectoryFile& file, std::ostream& out,
              std::ostream& messages);

}  // namespace tellora::interchange
