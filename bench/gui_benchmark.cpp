// The windowed program with 2000 persons on Qt's offscreen platform: start-up
// to the first shown window, a switch of the sort order with the rebuild of
// the name list, and one character typed into the comments box.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>

#include "core/directory_file.h"
#include "tests/support/test_files.h"
#include "windows/app/main_dialog.h"
#include "windows/app/tellora_app.h"
#include "windows/classlib/frame_window.h"
#include "windows/resources/ids.h"

namespace {

namespace fs = std::filesystem;
using tellora::TelloraApp;

// 2000 persons of varied names, with every field filled.
tellora::Directory VariedDirectory() {
  tellora::Directory directory;
  for (int i = 0; i < tellora::DirectoryCapacity; ++i) {
    tellora::Person person;
    person.Surname = "Surname" + std::to_string((i * 7919) % 2000);
    person.FirstNames = "First" + std::to_string((i * 104729) % 2000);
    person.Address = "House " + std::to_string(i) + "\r\nStreet\r\nTown";
    person.Phone = "0123 " + std::to_string(100000 + i);
    person.EMail = "PERSON" + std::to_string(i) + "@EXAMPLE.ORG";
    person.Comments = std::string(120, 'c');
    directory.Append(person);
  }
  return directory;
}

// A folder holding TLRCARD.DAT with that directory, removed when the
// benchmarks end.
struct FullDirectoryFolder : tellora::testing::TemporaryFolder {
  FullDirectoryFolder() {
    tellora::testing::WriteFile(File(), tellora::DirectoryBytes(VariedDirectory()));
  }
};

const fs::path& FullFolder() {
  static const FullDirectoryFolder folder;
  return folder.Path();
}

void StartUpToTheFirstShownWindow(benchmark::State& state) {
  for (auto _ : state) {
    auto app = std::make_unique<TelloraApp>(FullFolder() / tellora::DirectoryFileName);
    app->InitInstance();
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(app->GetMainWindow());
    state.PauseTiming();
    app.reset();  // the save at the end is not part of the start
    state.ResumeTiming();
  }
}
BENCHMARK(StartUpToTheFirstShownWindow)->Unit(benchmark::kMillisecond);

void SortOrderSwitchWithListRebuild(benchmark::State& state) {
  TelloraApp app(FullFolder() / tellora::DirectoryFileName);
  app.InitInstance();
  for (auto _ : state) {
    app.GetMainWindow()->RouteCommand(tellora::resources::CM_SORTORDER);
  }
}
BENCHMARK(SortOrderSwitchWithListRebuild)->Unit(benchmark::kMillisecond);

void OneCharacterTypedIntoComments(benchmark::State& state) {
  TelloraApp app(FullFolder() / tellora::DirectoryFileName);
  app.InitInstance();
  auto* comments = qobject_cast<QPlainTextEdit*>(
      app.GetMainDialog()->ControlWidget(tellora::resources::IDC_COMMENTS));
  int typed = 0;
  for (auto _ : state) {
    QTest::keyClick(comments, Qt::Key_A);
    if (++typed == 100) {
      state.PauseTiming();
      comments->clear();
      typed = 0;
      state.ResumeTiming();
    }
  }
}
BENCHMARK(OneCharacterTypedIntoComments)->Unit(benchmark::kMicrosecond);

}  // namespace

// The application lives in main, so that it goes before Qt's own globals do.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
