// tlrcard-sync: tlrcard's sync, a program of its own so that it alone
// loads libcurl and libxml2. tlrcard runs it for `tlrcard sync` as
//   tlrcard-sync FILE ARGUMENT...
// with the directory file it chose and its own arguments.

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "interchange/commands.h"
#include "interchange/messages.h"
#include "sync/sync_command.h"

using namespace tellora::interchange;

int main(int argc, char** argv) {
  if (argc < 2) {
    Say(std::cerr, "tlrcard-sync is run by tlrcard sync");
    return ExitUsage;
  }
  const std::filesystem::path file = argv[1];
  const std::vector<std::string> arguments(argv + 2, argv + argc);
  return RunCardProgram(arguments, std::cout, std::cerr, [&](const CardCommandLine& line) {
    if (line.Command != Command::Sync) {
      Say(std::cerr, "tlrcard-sync runs tlrcard's sync alone");
      return ExitUsage;
    }
    return tellora::sync::RunSyncCommand(line, file, std::cout, std::cerr);
  });
}
