// The directory core at its largest: 2000 persons with every field as long
// as the text program lets it be typed (about 1.3 MB on disk).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "core/directory_file.h"
#include "core/sort_order.h"
#include "core/tests/reference_sorts.h"
#include "tests/support/test_files.h"
#include "tests/support/test_persons.h"

namespace tellora {
namespace {

namespace fs = std::filesystem;

// The real file system without the flushes to disk, to time the rest.
class NoSyncFileSystem : public PosixFileSystem {
 public:
  int Sync(int) override { return 0; }
  int SyncFolder(int) override { return 0; }
};

void Save(DirectoryFile& file, const Directory& directory, benchmark::State& state) {
  if (!file.Save(directory).Ok()) state.SkipWithError("save failed");
}

void BM_Load(benchmark::State& state) {
  testing::TemporaryFolder folder;
  DirectoryFile writer(folder.File(), LoadRules::TextMode);
  Save(writer, testing::FullDirectory(2000, 2000), state);
  LoadRules rules = state.range(0) == 0 ? LoadRules::TextMode : LoadRules::Windows;
  for (auto _ : state) {
    DirectoryFile file(folder.File(), rules);
    benchmark::DoNotOptimize(file.Load());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(folder.File())));
}
BENCHMARK(BM_Load)->Arg(0)->Arg(1)->ArgName("windowsRules")->Unit(benchmark::kMillisecond);

// Each save writes another directory than the last: a save of the bytes
// the file already holds writes nothing (BM_SaveOfWhatTheFileHolds).
void SaveInTurns(DirectoryFile& file, benchmark::State& state) {
  const Directory directories[2] = {testing::FullDirectory(2000, 2000),
                                    testing::FullDirectory(2000, 2001)};
  std::size_t turn = 0;
  for (auto _ : state) Save(file, directories[turn++ % 2], state);
}

void BM_SaveApartFromSync(benchmark::State& state) {
  testing::TemporaryFolder folder;
  NoSyncFileSystem noSync;
  DirectoryFile file(folder.File(), LoadRules::TextMode, noSync);
  SaveInTurns(file, state);
}
BENCHMARK(BM_SaveApartFromSync)->Unit(benchmark::kMillisecond);

void BM_SaveWithSync(benchmark::State& state) {
  testing::TemporaryFolder folder;
  DirectoryFile file(folder.File(), LoadRules::TextMode);
  SaveInTurns(file, state);
}
BENCHMARK(BM_SaveWithSync)->Unit(benchmark::kMillisecond);

// A quit without an edit: the file is read and compared, nothing written.
void BM_SaveOfWhatTheFileHolds(benchmark::State& state) {
  testing::TemporaryFolder folder;
  DirectoryFile file(folder.File(), LoadRules::TextMode);
  const Directory directory = testing::FullDirectory(2000, 2000);
  Save(file, directory, state);
  for (auto _ : state) Save(file, directory, state);
}
BENCHMARK(BM_SaveOfWhatTheFileHolds)->Unit(benchmark::kMillisecond);

// The windowed program's sort order switch: each run sorts the other way.
void BM_WindowsSortOrderSwitch(benchmark::State& state) {
  Directory directory = testing::FullDirectory(2000, 2000);
  bool bySurname = true;
  for (auto _ : state) {
    SortByListKeys(directory, bySurname);
    bySurname = !bySurname;
  }
}
BENCHMARK(BM_WindowsSortOrderSwitch)->Unit(benchmark::kMillisecond);

// The text program's sort at start-up, by surname: of a file in no order
// (its first start) and of the file as the program saves it, already in
// that order; the step-for-step quicksort on the saved file to compare.
Directory TextDirectory(const benchmark::State& state) {
  Directory directory = testing::FullDirectory(2000, 2000);
  if (state.range(0) == 1) QuickSortBySortKeys(directory, true);
  return directory;
}

// Times `sort` on the text directory as it was before each run.
template <typename Sort>
void TimeTextSort(benchmark::State& state, Sort sort) {
  const Directory start = TextDirectory(state);
  Directory directory = start;
  for (auto _ : state) {
    state.PauseTiming();
    directory = start;  // into the persons' own buffers, so nothing is freed while timed
    state.ResumeTiming();
    sort(directory);
  }
}

void BM_TextQuickSort(benchmark::State& state) {
  TimeTextSort(state, [](Directory& directory) { QuickSortBySortKeys(directory, true); });
}
BENCHMARK(BM_TextQuickSort)->Arg(0)->Arg(1)->ArgName("saved")->Unit(benchmark::kMillisecond);

void BM_StepForStepQuickSort(benchmark::State& state) {
  TimeTextSort(state,
               [](Directory& directory) { testing::StepForStepQuickSort(directory, true).Sort(); });
}
BENCHMARK(BM_StepForStepQuickSort)->Arg(0)->Arg(1)->ArgName("saved")->Unit(benchmark::kMillisecond);

// 500 persons in random order, sorted by the reference exchange sort and by
// the real one; the copy of the unsorted directory is timed in both.
void BM_ReferenceExchangeSort500(benchmark::State& state) {
  Directory unsorted = testing::FullDirectory(500, 2000);
  for (auto _ : state) {
    Directory directory = unsorted;
    testing::RestartingExchangeSort(directory, true);
  }
}
BENCHMARK(BM_ReferenceExchangeSort500)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_SortByListKeys500(benchmark::State& state) {
  Directory unsorted = testing::FullDirectory(500, 2000);
  for (auto _ : state) {
    Directory directory = unsorted;
    SortByListKeys(directory, true);
  }
}
BENCHMARK(BM_SortByListKeys500)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tellora
