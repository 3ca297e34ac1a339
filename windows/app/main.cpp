#include <csignal>
#include <filesystem>
#include <optional>

#include "core/command_line.h"
#include "core/directory_location.h"
#include "core/file_charset.h"
#include "windows/app/tellora_app.h"
#include "windows/app/windowed_program_options.h"
#include "windows/classlib/code_page.h"

// TLRGUI: the directory file is the one that the one rule of every
// program finds; its bytes are shown in Windows-1252 unless --charset or
// $TELLORA_CHARSET names the other charset.
int main(int argc, char* argv[]) {
  tellora::CommandLine line = tellora::ReadCommandLine(argc, argv);
  std::filesystem::path file = tellora::DirectoryPath(tellora::Program::Windowed, line.File,
                                                      tellora::RunningProgramFolder());
  if (std::optional<int> code = tellora::AnswerOptions(line, file)) return *code;
  tellora::classlib::SetCodePage(tellora::ProgramCharset(line, tellora::WindowedProgramCharset));
  // A file beyond the user's size limit (ulimit -f) then fails its write,
  // and the save says so, instead of ending the program in the middle.
  std::signal(SIGXFSZ, SIG_IGN);
  // When it cannot be made, the save fails and its message box says why.
  tellora::MakeFolderFor(file);
  tellora::TelloraApp application(file);
  application.Run();
  return application.Shutdown();
}
