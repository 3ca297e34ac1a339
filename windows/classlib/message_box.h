#pragma once

#include <vector>

namespace tellora::classlib {

class TWindow;

// MessageBeep() sounds the beep that goes with a message box of this icon.
void MessageBeep(unsigned type);

// BeepLog() is every beep sounded so far, by type, for tests to look at.
std::vector<unsigned>& BeepLog();

// MessageBox() shows a modal message box with a caption, a text of one or
// more lines, the buttons and the icon the flags name, owned by a window or
// by none, and gives the answer.
int MessageBox(TWindow* owner, const char* text, const char* caption, unsigned flags);

}  // namespace tellora::classlib
