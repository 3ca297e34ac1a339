#include "textmode/program/text_program.h"

#include <utility>

#include "textmode/program/browse_key.h"
#include "textmode/program/field_editor.h"
#include "textmode/program/main_screen.h"
#include "textmode/program/name_list_pane.h"
#include "textmode/program/save_failure_screen.h"
#include "textmode/program/screen_conventions.h"

namespace tellora::textmode {

void StartUp(Program& program, tellora::Directory loaded) {
  program.Screen.SetCursorVisible(false);
  program.State = ProgramState{};
  ProgramState& state = program.State;
  state.Directory.Table() = std::move(loaded);
  if (state.Count() > 0) state.Selected = 1;
  state.SortOrder.SwitchToSurnameOrder(state.Directory.Table());
  DrawMainScreen(program.Screen);
  ShowList(program);
}

void MainLoop(Program& program) {
  while (!program.State.QuitRequested) {
    if (program.State.ActiveField == ScreenField::NameList) {
      BrowseKey(program);
      ShowList(program);
    } else {
      EditKey(program);
    }
  }
}

ProgramEnd Shutdown(Program& program, DirectoryFile& file) {
  TextScreen& screen = program.Screen;
  const tellora::Directory& directory = program.State.Directory.Table();
  ProgramEnd end;
  if (const SaveResult saved = file.Save(directory); saved.Ok()) {
    SetColours(screen, LightGrey, Black);
    screen.ClearScreen();
    screen.SetCursorVisible(true);
  } else {
    end = {1, SaveFailureText(saved, file.Rescue(directory))};
    ShowSaveFailure(screen, end.FailureText);
  }
  // A wait of nothing hands the last screen to the console to show.
  screen.Delay(0);
  return end;
}

ProgramEnd RunTextProgram(TextScreen& screen, DirectoryFile& file) {
  Program program{screen, {}};
  StartUp(program, file.Load().Directory);
  try {
    MainLoop(program);
  } catch (const KeyboardClosed&) {
    // No more keys will come: save as Alt-X does.
  }
  return Shutdown(program, file);
}

}  // namespace tellora::textmode
