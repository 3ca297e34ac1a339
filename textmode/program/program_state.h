#pragma once

#include "core/sort_order.h"
#include "textmode/program/numbered_directory.h"
#include "textmode/screen/text_screen.h"

namespace tellora::textmode {

// The parts of the main screen that take the keys, in the order Tab goes
// through them.
enum class ScreenField { NameList = 1, Address, Phone, EMail, Comments };

// The text program's state, held for the whole run.
struct ProgramState {
  // Index (1 to Count) of the highlighted person; 0 exactly when the
  // directory is empty.
  int Selected = 0;
  // Selected when the name list was last drawn; -1 makes the next ShowList
  // draw, and is set by everything that changes the directory.
  int LastDrawn = -1;
  NumberedDirectory Directory;
  // Index of the person in the first row of the name list.
  int Top = 1;
  // What takes the keys.
  ScreenField ActiveField = ScreenField::NameList;
  // The order in force; SortOrder.SortBySurname() is the program's flag.
  TextSortOrder SortOrder;
  bool QuitRequested = false;

  int Count() const { return Directory.Count(); }
  bool SortBySurname() const { return SortOrder.SortBySurname(); }
};

// Everything the screens work on: the state and the screen it is drawn on.
struct Program {
  TextScreen& Screen;
  ProgramState State;
};

}  // namespace tellora::textmode
