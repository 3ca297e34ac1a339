#pragma once

namespace tellora::textmode {

// InstallSignalHandlers() makes a hang-up or a terminate request only set
// the quit flag (the keyboard loop then saves and ends, as Alt-X does),
// ignores interrupt and quit so that Ctrl-C never stops the program, and
// the file size limit's signal so that a save beyond it fails and is told,
// and lets a crash give the terminal its modes back through `restore`
// before the program dies of the same signal.
void InstallSignalHandlers(void (*restore)());

// QuitSignalled() is true once a hang-up or terminate signal has come.
bool QuitSignalled();

// HungUp() is true once a hang-up has come: the terminal is gone, even
// before a read or a write fails on it.
bool HungUp();

// ClearQuitSignal() forgets an earlier signal (for tests).
void ClearQuitSignal();

}  // namespace tellora::textmode
