#pragma once

#include <string>

#include "core/directory_file.h"
#include "textmode/program/program_state.h"
#include "textmode/screen/text_screen.h"

namespace tellora::textmode {

// How a run ended: the exit code, 0 when TLRCARD.DAT holds the directory,
// and after a failed save the text of its failure screen, for the
// terminal once it is given back.
struct ProgramEnd {
  int ExitCode = 0;
  std::string FailureText;
};

// RunTextProgram() runs TLRTEXT on a screen: loads the file, lets the user
// browse and edit until Alt-X, menu item 5 or the keyboard closing, then
// saves. Ends with 0 after a good save (screen cleared, cursor shown), one
// tried again as often as the person asks; with 1 when the person ended
// without it or no keyboard was left, the directory kept in a rescue file
// and the save failure screen left showing.
ProgramEnd RunTextProgram(TextScreen& screen, DirectoryFile& file);

// StartUp() sets the state for a loaded directory (in file order), sorts
// it by surname and draws the main screen and the list.
void StartUp(Program& program, tellora::Directory loaded);

// MainLoop() gives keys to the list or the active field until a quit is
// asked for. KeyboardClosed from the screen passes through.
void MainLoop(Program& program);

// Shutdown() saves, offering to try again when the save fails, or keeps
// the directory in a rescue file, and leaves the screen as the program's
// end shows it.
ProgramEnd Shutdown(Program& program, DirectoryFile& file);

}  // namespace tellora::textmode
