// Bursts of random keys through the whole text program: printable and
// control characters, bytes above 127 and extended keys, reaching every
// screen. The program survives them, Alt-X still ends it, and the file it
// writes loads again with exactly the persons it held.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string_view>

#include "tests/reliability/reliability_support.h"
#include "textmode/program/text_program.h"
#include "textmode/screen/keys.h"
#include "textmode/screen/scripted_console.h"

namespace tellora::reliability {
namespace {

namespace fs = std::filesystem;
using namespace tellora::textmode;

// The titles of the screens, to count which of them the keys reached.
constexpr std::array<std::string_view, 4> ScreenTitles = {"MAIN  MENU", "ADD PERSON",
                                                          "REMOVE  PERSON", "TELLORA HELP"};

// A scripted console that notes every screen title it is shown.
class WatchingConsole : public ScriptedConsole {
 public:
  void Show(const ScreenCells& cells, const textmode::FileTextCells& fileText,
            const CursorState& cursor) override {
    ScriptedConsole::Show(cells, fileText, cursor);
    std::string text;
    for (std::size_t i = 0; i < cells.size(); i += 2) text.push_back(static_cast<char>(cells[i]));
    for (std::size_t t = 0; t < ScreenTitles.size(); ++t)
      if (text.find(ScreenTitles[t]) != std::string::npos) ++seen[t];
  }
  std::array<int, ScreenTitles.size()> seen{};
};

// One random key. Alt-X and the menu's quit ('5') are left out so that the
// burst runs to its end; everything else comes up, the popups' keys often.
KeyPress RandomKey(std::mt19937& random) {
  constexpr std::array<std::uint8_t, 10> extended = {ScanF1,  ScanF10,  ScanHome, ScanUp,  ScanPgUp,
                                                     ScanEnd, ScanDown, ScanPgDn, ScanIns, ScanDel};
  const int kind = std::uniform_int_distribution<int>(0, 99)(random);
  if (kind < 20) return KeyPress::Extended(extended[random() % extended.size()]);
  if (kind < 22) return KeyPress::Extended(static_cast<std::uint8_t>(random() % 256));
  if (kind < 32) {
    constexpr std::array<std::uint8_t, 8> control = {KeyTab,   KeyEnter, KeyEsc, KeyBackspace,
                                                     KeyCtrlC, 1,        10,     26};
    return KeyPress::Char(control[random() % control.size()]);
  }
  if (kind < 37) return KeyPress::Char(static_cast<std::uint8_t>(128 + random() % 128));
  if (kind < 45) return KeyPress::Char("1234yYnN"[random() % 8]);
  std::uint8_t c = static_cast<std::uint8_t>(32 + random() % 95);
  return KeyPress::Char(c == '5' ? '6' : c);
}

TEST(RandomKeys, TheProgramSurvivesAndSavesWhatItHeld) {
  constexpr int Runs = 5;
  constexpr int KeysPerRun = 10000;
  std::array<int, ScreenTitles.size()> reached{};
  std::string counts;
  for (int run = 0; run < Runs; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    TemporaryFolder folder;
    const fs::path path = folder.File();
    WriteFile(path, DirectoryBytes(SmallDirectory(12 + run * 10, "Key")));
    std::mt19937 random(1000 + run);
    WatchingConsole console;
    for (int i = 0; i < KeysPerRun; ++i) console.Press(RandomKey(random));
    // The burst may end inside a popup: N answers the remove screen and
    // closes help, two Enters finish an add, Esc leaves the main menu.
    console.Type("N").Press(KeyEnter).Press(KeyEnter).Press(KeyEsc).PressExtended(ScanAltX);

    TextScreen screen(console);
    DirectoryFile file(path, LoadRules::TextMode);
    Program program{screen, {}};
    StartUp(program, file.Load().Directory);
    ASSERT_NO_THROW(MainLoop(program)) << console.KeysLeft() << " keys were left";
    EXPECT_EQ(console.KeysLeft(), 0) << "Alt-X after the burst ends the program";
    const ProgramState& state = program.State;
    EXPECT_LE(state.Count(), DirectoryCapacity);
    EXPECT_TRUE(state.Count() == 0 ? state.Selected == 0
                                   : state.Selected >= 1 && state.Selected <= state.Count());
    const std::vector<Person> held = state.Directory.Table().Persons();
    counts += " " + std::to_string(12 + run * 10) + "->" + std::to_string(held.size());
    EXPECT_EQ(Shutdown(program, file).ExitCode, 0);
    EXPECT_EQ(DirectoryFile(path, LoadRules::TextMode).Load().Directory.Persons(), held);
    for (std::size_t t = 0; t < reached.size(); ++t) reached[t] += console.seen[t] > 0;
  }
  std::printf("[ keys     ] %d runs of %d random keys:", Runs, KeysPerRun);
  for (std::size_t t = 0; t < reached.size(); ++t)
    std::printf(" %s in %d,", std::string(ScreenTitles[t]).c_str(), reached[t]);
  std::printf(" persons%s; all ended by Alt-X and saved whole\n", counts.c_str());
  for (std::size_t t = 0; t < reached.size(); ++t)
    EXPECT_EQ(reached[t], Runs) << ScreenTitles[t] << " was not reached in every run";
}

}  // namespace
}  // namespace tellora::reliability
