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

}  // namespace tellora::textmode
