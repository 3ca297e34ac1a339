#pragma once

#include <string>

#include "core/person.h"
#include "textmode/program/program_state.h"

namespace tellora::textmode {

// RowText() is the 30 characters of a person's row: " SURNAME, First"
// by surname, " First Surname" by first names, cut and filled to 30.
std::string RowText(const Person& person, bool bySurname);

// ShowList() draws the name list and the highlighted person's fields, or
// the empty-directory marker, unless Selected is what was drawn last.
void ShowList(Program& program);

// BrowseKey() reads one key of the name list and acts on it.
void BrowseKey(Program& program);

// MoveUp() and MoveDown() move the highlight by n persons, scrolling the
// pane only as far as needed; they stop at the ends.
void MoveUp(ProgramState& state, int n);
void MoveDown(ProgramState& state, int n);

// BringIntoView() scrolls the pane only as far as needed to show Selected:
// a person above the top row becomes the top row, one below the bottom
// row the bottom row.
void BringIntoView(ProgramState& state);

// NextField() is Tab: list, address, telephone, e-mail, comments, list.
void NextField(ProgramState& state);

// CommandKey() acts on the scan code of an extended key: F10, Ins, Del and
// F1 open their popups, Alt-X asks to quit; others do nothing.
void CommandKey(Program& program, int code);

}  // namespace tellora::textmode
