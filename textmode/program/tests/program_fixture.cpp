/*
 * Drives the program for the tests: Start() sets it up on a directory, Run() plays the queued keys
 * through the main loop, and the other helpers queue keys or read results.
 */
#include "textmode/program/tests/program_fixture.h"

#include "textmode/program/text_program.h"

namespace tellora::textmode::testing {

void ProgramTest::Start(const std::vector<Person>& persons) {
  StartUp(program, DirectoryOf(persons));
}

bool ProgramTest::Run() {
  try {
    MainLoop(program);
    return true;
  } catch (const KeyboardClosed&) {
    // The script has run dry, a normal end: state and screen stay as they are, so more keys can be
    // queued and Run() called again.
    return false;
  }
}

ScreenCells ProgramTest::FreshStartScreen(const std::vector<Person>& persons) {
  ScriptedConsole otherConsole;
  TextScreen other(otherConsole);
  Program fresh{other, {}};
  StartUp(fresh, DirectoryOf(persons));
  return other.Cells();
}

void ProgramTest::Keys(std::initializer_list<std::uint8_t> scanCodes) {
  for (std::uint8_t code : scanCodes) console.PressExtended(code);
}

std::string TextOf(const ScreenCells& cells) {
  std::string text;
  for (int row = 1; row <= ScreenRows; ++row) {
    std::string line;
    for (int column = 1; column <= ScreenColumns; ++column)
      line.push_back(static_cast<char>(cells[CellOffset(column, row)]));
    // For a blank row the search gives npos, and npos + 1 wraps to 0, so only the joining blank is
    // added.
    text += line.substr(0, line.find_last_not_of(' ') + 1) + " ";
  }
  return text;
}

std::vector<std::string> ProgramTest::Surnames() {
  std::vector<std::string> surnames;
  for (const Person& person : program.State.Directory.Table().Persons())
    surnames.push_back(person.Surname);
  return surnames;
}

}  // namespace tellora::textmode::testing
