#pragma once

#include <string>

#include "textmode/terminal/tests/tmux_session.h"

namespace tellora::reliability {

// AddInText() adds a person in a running tlrtext with Ins, first names
// then surname, and waits until the list shows it.
void AddInText(const textmode::testing::TmuxSession& session, const std::string& firstNames,
               const std::string& surname);

// ScreenLeftBy() is the screen that an ended tlrtext left, a row a line.
std::string ScreenLeftBy(const textmode::testing::TmuxSession& session);

}  // namespace tellora::reliability
