#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/person.h"
#include "textmode/program/program_state.h"
#include "textmode/screen/scripted_console.h"
#include "textmode/screen/text_screen.h"

namespace tellora::textmode::testing {

// Person() with the two names only.
Person Named(std::string surname, std::string firstNames);

// Persons() gives n persons whose surnames sort in the order given:
// "P0001", "P0002", ... with the first names "F0001", ...
std::vector<Person> NumberedPersons(int n);

// SampleDirectory() is four persons, the first in surname order with all
// four detail fields filled.
std::vector<Person> SampleDirectory();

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

  RecordingConsole console;
  TextScreen screen;
  Program program;
};

// A fresh folder for TLRCARD.DAT, removed afterwards.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  std::filesystem::path File() const { return path_ / "TLRCARD.DAT"; }

 private:
  std::filesystem::path path_;
};

std::string ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);

}  // namespace tellora::textmode::testing
