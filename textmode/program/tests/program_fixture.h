#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/person.h"
#include "tests/support/test_files.h"
#include "tests/support/test_persons.h"
#include "textmode/program/program_state.h"
#include "textmode/screen/scripted_console.h"
#include "textmode/screen/text_screen.h"

namespace tellora::textmode::testing {

using tellora::testing::DirectoryOf;
using tellora::testing::FileImage;
using tellora::testing::Named;
using tellora::testing::NumberedPersons;
using tellora::testing::ReadFile;
using tellora::testing::SampleDirectory;
using tellora::testing::TemporaryFolder;
using tellora::testing::WriteFile;

// A scripted console that also keeps what it showed when the last wait
// began: a box shown for a while is gone by the next key.
class RecordingConsole : public ScriptedConsole {
 public:
  void Delay(int milliseconds) override {
    shown_at_delay_ = Shown();
    ScriptedConsole::Delay(milliseconds);
  }
  const ScreenCells& ShownAtLastDelay() const { return shown_at_delay_; }

 private:
  ScreenCells shown_at_delay_{};
};

// A console that keeps the screen each key was typed at.
class AnsweringConsole : public ScriptedConsole {
 public:
  std::optional<KeyPress> ReadKey() override {
    ScreensAtKeys.push_back(Shown());
    return ScriptedConsole::ReadKey();
  }
  std::vector<ScreenCells> ScreensAtKeys;
};

// TextOf() is the text of shown cells, their rows joined by blanks.
std::string TextOf(const ScreenCells& cells);

// The text program on a scripted console, started on a directory.
class ProgramTest : public ::testing::Test {
 protected:
  ProgramTest() : screen(console), program{screen, {}} {}

  // Start() runs the start-up on the persons (given in file order).
  void Start(const std::vector<Person>& persons);
  // Run() runs the keyboard loop until the script's keys are used up or a
  // quit is asked for; true when a quit ended it.
  bool Run();

  // Extended() queues an extended key; Keys() queues several.
  void Extended(std::uint8_t scanCode) { console.PressExtended(scanCode); }
  void Keys(std::initializer_list<std::uint8_t> scanCodes);

  ProgramState& State() { return program.State; }
  const Person& PersonAt(int i) { return program.State.Directory[i]; }
  std::vector<std::string> Surnames();
  // FreshStartScreen() is the screen that a start-up on these persons
  // draws on a screen of its own.
  static ScreenCells FreshStartScreen(const std::vector<Person>& persons);

  RecordingConsole console;
  TextScreen screen;
  Program program;
};

}  // namespace tellora::textmode::testing
