// tlrcard: Tellora's contacts in and out (vCard, CSV) and the answers to a
// mail program's address queries, on the text program's TLRCARD.DAT.

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "core/directory_location.h"
#include "interchange/commands.h"
#include "interchange/messages.h"
#include "interchange/sync_program.h"

using namespace tellora::interchange;

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return RunCardProgram(arguments, std::cout, std::cerr, [&](const CardCommandLine& line) {
    if (line.Command != Command::Sync) return RunCommand(line, std::cout, std::cerr);
    const std::filesystem::path folder = tellora::RunningProgramFolder();
    const std::filesystem::path file =
        tellora::DirectoryPath(tellora::Program::Card, line.File, folder);
    Say(std::cerr, RunSyncProgram(SyncProgramPath(folder), file, arguments));
    return ExitFailed;
  });
}
