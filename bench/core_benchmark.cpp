// The directory core at its largest: 2000 persons with every field as long
// as the text program lets it be typed (about 1.3 MB on disk).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "core/directory_file.h"
#include "core/sort_order.h"
#include "core/tests/reference_exchange_sort.h"

namespace tellora {
namespace {

namespace fs = std::filesystem;

std::string RandomText(std::mt19937& random, std::size_t length) {
  std::uniform_int_distribution<int> letter('a', 'z');
  std::string text(length, ' ');
  for (char& c : text) c = static_cast<char>(letter(random));
  text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

Directory FullDirectory(int count, IndexBase base) {
  std::mt19937 random(2000);
  Directory directory(base);
  for (int i = 0; i < count; ++i) {
    Person person;
    person.Surname = RandomText(random, 30);
    person.FirstNames = RandomText(random, 30);
    person.Address = RandomText(random, 255);
    person.Phone = std::string(38, '5');
    person.EMail = std::string(38, 'E');
    person.Comments = RandomText(random, 255);
    directory.Append(std::move(person));
  }
  return directory;
}

// A folder holding TLRCARD.DAT with the full directory, for one benchmark.
class BenchFolder {
 public:
  BenchFolder() {
    std::string pattern = (fs::temp_directory_path() / "tellora-bench-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~BenchFolder() { fs::remove_all(path_); }
  fs::path File() const { return path_ / DirectoryFileName; }

 private:
  fs::path path_;
};

// The real file system without the flushes to disk, to time the rest.
class NoSyncFileSystem : public PosixFileSystem {
 public:
  int Sync(int) override { return 0; }
  int SyncFolder(const std::string&) override { return 0; }
};

void Save(DirectoryFile& file, const Directory& directory, benchmark::State& state) {
  if (!file.Save(directory).Ok()) state.SkipWithError("save failed");
}

void BM_Load(benchmark::State& state) {
  BenchFolder folder;
  DirectoryFile writer(folder.File(), LoadRules::TextMode);
  Save(writer, FullDirectory(2000, IndexBase::FromOne), state);
  LoadRules rules = state.range(0) == 0 ? LoadRules::TextMode : LoadRules::Windows;
  for (auto _ : state) {
    DirectoryFile file(folder.File(), rules);
    benchmark::DoNotOptimize(file.Load());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(folder.File())));
}
BENCHMARK(BM_Load)->Arg(0)->Arg(1)->ArgName("windowsRules")->Unit(benchmark::kMillisecond);

void BM_SaveApartFromSync(benchmark::State& state) {
  BenchFolder folder;
  NoSyncFileSystem noSync;
  DirectoryFile file(folder.File(), LoadRules::TextMode, noSync);
  Directory directory = FullDirectory(2000, IndexBase::FromOne);
  for (auto _ : state) Save(file, directory, state);
}
BENCHMARK(BM_SaveApartFromSync)->Unit(benchmark::kMillisecond);

void BM_SaveWithSync(benchmark::State& state) {
  BenchFolder folder;
  DirectoryFile file(folder.File(), LoadRules::TextMode);
  Directory directory = FullDirectory(2000, IndexBase::FromOne);
  for (auto _ : state) Save(file, directory, state);
}
BENCHMARK(BM_SaveWithSync)->Unit(benchmark::kMillisecond);

// The windowed program's sort order switch: each run sorts the other way.
void BM_WindowsSortOrderSwitch(benchmark::State& state) {
  Directory directory = FullDirectory(2000, IndexBase::FromZero);
  bool bySurname = true;
  for (auto _ : state) {
    SortByListKeys(directory, bySurname);
    bySurname = !bySurname;
  }
}
BENCHMARK(BM_WindowsSortOrderSwitch)->Unit(benchmark::kMillisecond);

void BM_TextQuickSort(benchmark::State& state) {
  Directory directory = FullDirectory(2000, IndexBase::FromOne);
  bool bySurname = true;
  for (auto _ : state) {
    QuickSortBySortKeys(directory, bySurname);
    bySurname = !bySurname;
  }
}
BENCHMARK(BM_TextQuickSort)->Unit(benchmark::kMillisecond);

// 500 persons in random order, sorted by the reference exchange sort and by
// the real one; the copy of the unsorted directory is timed in both.
void BM_ReferenceExchangeSort500(benchmark::State& state) {
  Directory unsorted = FullDirectory(500, IndexBase::FromZero);
  for (auto _ : state) {
    Directory directory = unsorted;
    testing::RestartingExchangeSort(directory, true);
  }
}
BENCHMARK(BM_ReferenceExchangeSort500)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_SortByListKeys500(benchmark::State& state) {
  Directory unsorted = FullDirectory(500, IndexBase::FromZero);
  for (auto _ : state) {
    Directory directory = unsorted;
    SortByListKeys(directory, true);
  }
}
BENCHMARK(BM_SortByListKeys500)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tellora
