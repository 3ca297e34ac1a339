#include "textmode/program/text_program.h"

#include <utility>

#include "textmode/program/browse_key.h"
#include "textmode/program/field_editor.h"
#include "textmode/program/main_screen.h"
#include "textmode/program/name_list_pane.h"
#include "textmode/program/save_failure_screen.h"
#include "textmode/program/screen_conventions.h"
#include "textmode/program/unreadable_file_box.h"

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

// A failed save is offered again until it succeeds or the person ends
// without it, so that a full disk loses no session while the terminal can
// still answer.
ProgramEnd Shutdown(Program& program, DirectoryFile& file) {
  TextScreen& screen = program.Screen;
  const tellora::Directory& directory = program.State.Directory.Table();
  ProgramEnd end;
  for (SaveResult saved = file.Save(directory); !saved.Ok(); saved = file.Save(directory)) {
    FailureChoice choice = OfferRetry(screen, saved, [&] { return file.Rescue(directory); });
    if (!choice.Retry) {
      end = {1, std::move(choice.FailureText)};
      break;
    }
  }
  if (end.ExitCode == 0) {
    SetColours(screen, LightGrey, Black);
    screen.ClearScreen();
    screen.SetCursorVisible(true);
  }
  // A wait of nothing hands the last screen to the console to show.
  screen.Delay(0);
  return end;
}

ProgramEnd RunTextProgram(TextScreen& screen, DirectoryFile& file) {
  Program program{screen, {}};
  LoadResult loaded = file.Load();
  StartUp(program, std::move(loaded.Directory));
  try {
    if (loaded.State == FileState::Unreadable)
      ShowUnreadableFile(screen, file.Path(), loaded.SystemError, file.RescueFolder());
    MainLoop(program);
  } catch (const KeyboardClosed&) {
    // No more keys will come: save as Alt-X does.
  }
  return Shutdown(program, file);
}

}  // namespace tellora::textmode
