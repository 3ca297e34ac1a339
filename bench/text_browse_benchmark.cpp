// Browsing the text program's name list with 2000 persons: every key goes
// through the real keyboard loop, list drawing and detail fields, on a
// scripted console.
#include <benchmark/benchmark.h>

#include <string>

#include "core/directory.h"
#include "textmode/program/program_state.h"
#include "textmode/program/text_program.h"
#include "textmode/screen/keys.h"
#include "textmode/screen/scripted_console.h"

namespace {

using namespace tellora;
using namespace tellora::textmode;

// 2000 persons whose surnames start with every letter in turn, each with
// the four detail fields filled.
Directory FullDirectory() {
  Directory directory;
  for (int i = 0; i < DirectoryCapacity; ++i) {
    Person person;
    person.Surname = std::string(1, static_cast<char>('A' + i % 26)) + "urname" + std::to_string(i);
    person.FirstNames = "First" + std::to_string(i);
    person.Address = "1 High Street\r\nSomewhere\r\nAB1 2CD";
    person.Phone = "(01234) 567-890";
    person.EMail = "SOMEONE@EXAMPLE.ORG";
    person.Comments = "A few words about this person.";
    directory.Append(person);
  }
  return directory;
}

// Runs the keyboard loop over the queued keys until they are used up.
void RunKeys(benchmark::State& state, void (*queueKeys)(ScriptedConsole&), int keys) {
  const Directory directory = FullDirectory();
  for (auto _ : state) {
    state.PauseTiming();
    ScriptedConsole console;
    queueKeys(console);
    TextScreen screen(console);
    Program program{screen, {}};
    StartUp(program, directory);
    state.ResumeTiming();
    try {
      MainLoop(program);
    } catch (const KeyboardClosed&) {
    }
    benchmark::DoNotOptimize(program.State.Selected);
  }
  state.SetItemsProcessed(state.iterations() * keys);
}

void QueueDownKeys(ScriptedConsole& console) {
  for (int i = 0; i < 2000; ++i) console.PressExtended(ScanDown);
}

void QueueLetterJumps(ScriptedConsole& console) {
  for (int i = 0; i < 200; ++i) console.Press(static_cast<std::uint8_t>('a' + (i * 7) % 26));
}

void BM_TextBrowse2000DownKeys(benchmark::State& state) { RunKeys(state, QueueDownKeys, 2000); }
void BM_TextBrowse200LetterJumps(benchmark::State& state) { RunKeys(state, QueueLetterJumps, 200); }

BENCHMARK(BM_TextBrowse2000DownKeys)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextBrowse200LetterJumps)->Unit(benchmark::kMillisecond);

}  // namespace
