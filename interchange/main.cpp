// tlrcard: Tellora's contacts in and out (vCard, CSV) and the answers to a
// mail program's address queries, on the text program's TLRCARD.DAT.

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "interchange/commands.h"
#include "interchange/messages.h"
#include "sync/sync_command.h"

using namespace tellora::interchange;

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  auto line = ReadCardCommandLine(arguments);
  if (auto* error = std::get_if<UsageError>(&line)) {
    Say(std::cerr, error->Message);
    std::cerr << "Try 'tlrcard --help' for more.\n";
    return ExitUsage;
  }
  int status = ExitFailed;
  try {
    const CardCommandLine& command = std::get<CardCommandLine>(line);
    status = command.Command == Command::Sync
                 ? tellora::sync::RunSyncCommand(command, std::cout, std::cerr)
                 : RunCommand(command, std::cout, std::cerr);
  } catch (const std::exception& error) {
    Say(std::cerr, error.what());
    return ExitFailed;
  }
  std::cout.flush();
  if (!std::cout) {
    Say(std::cerr, "the output could not be written");
    return ExitFailed;
  }
  return status;
}
