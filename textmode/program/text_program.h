#pragma once

#include "core/directory_file.h"
#include "textmode/program/program_state.h"
#include "textmode/screen/text_screen.h"

namespace tellora::textmode {

// RunTextProgram() runs TLRTEXT on a screen: loads the file, lets the user
// browse and edit until Alt-X, menu item 5 or the keyboard closing, then
// saves. 0 after a good save (screen cleared, cursor shown); 1 when the
// save failed, with the save failure screen left showing.
int RunTextProgram(TextScreen& screen, DirectoryFile& file);

// StartUp() sets the state for a loaded directory (in file order), sorts
// it by surname and draws the main screen and the list.
void StartUp(Program& program, tellora::Directory loaded);

// MainLoop() gives keys to the list or the active field until a quit is
// asked for. KeyboardClosed from the screen passes through.
void MainLoop(Program& program);

// Shutdown() saves and leaves the screen as the program's end shows it;
// the exit code.
int Shutdown(Program& program, DirectoryFile& file);

}  // namespace tellora::textmode
