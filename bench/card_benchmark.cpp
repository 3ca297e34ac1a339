// tlrcard at the directory's largest: 2000 persons with all six fields
// 255 bytes long, exported and imported as vCard 3.0 and as CSV, and the
// vCards imported once more with CR line ends alone; each import goes into
// an empty directory.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "interchange/contact_input.h"
#include "interchange/directory_export.h"
#include "interchange/import_merge.h"

namespace tellora::interchange {
namespace {

// Prose as contacts hold it, in code page 437: accented letters, the
// commas, semicolons, quotes and backslashes that vCard and CSV escape,
// and line breaks in the address and comments; every field 255 bytes.
Directory LongPersons() {
  auto prose = [](const char* lineBreak) {
    return std::string(
               "Hauptstra\xE1"
               "e 12, 3. Stock; B\x81ro \"Nord\" (M\x81ller & S\x94hne)") +
           lineBreak + "10115 Berlin. Fr\x81her: Rue de l'\x90glise 4, Gen\x8Ave; C:\\Akten." +
           lineBreak;
  };
  const std::string lines = prose("\r\n");
  const std::string oneLine = prose("  ");
  Directory directory;
  for (int i = 0; i < DirectoryCapacity; ++i) {
    Person person;
    for (Field field : FileOrder) {
      const bool multiLine = field == Field::Address || field == Field::Comments;
      std::string& text = person.FieldText(field);
      text = std::to_string(i) + " ";
      while (text.size() < MaxFieldBytes) text += multiLine ? lines : oneLine;
      text.resize(MaxFieldBytes);
      if (text.back() == '\r') text.back() = '.';
    }
    directory.Append(std::move(person));
  }
  return directory;
}

void Export(benchmark::State& state, const char* format) {
  const Directory directory = LongPersons();
  for (auto _ : state)
    benchmark::DoNotOptimize(ExportDirectory(directory, Charset::Cp437, *FormatNamed(format), {}));
}

// The export with its line ends as an old Mac writes them: CR alone.
std::string WithCrLineEnds(std::string text) {
  std::string lines;
  lines.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] != '\n' || i == 0 || text[i - 1] != '\r') lines.push_back(text[i]);
  return lines;
}

void Import(benchmark::State& state, const char* format, bool crLineEnds = false) {
  std::string text = ExportDirectory(LongPersons(), Charset::Cp437, *FormatNamed(format), {}).Text;
  if (crLineEnds) text = WithCrLineEnds(std::move(text));
  const Directory empty;
  // Handed over whole, as tlrcard hands over what it read.
  const auto shared = std::make_shared<const std::string>(text);
  for (auto _ : state) {
    ContactsRead read = ReadContacts(shared, "bench");
    ImportOutcome outcome = ImportContacts(empty, read.Contacts, {});
    if (outcome.Result.Count() != DirectoryCapacity) state.SkipWithError("not all imported");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

void BM_ExportVCard(benchmark::State& state) { Export(state, "vcard"); }
void BM_ExportCsv(benchmark::State& state) { Export(state, "csv"); }
void BM_ImportVCard(benchmark::State& state) { Import(state, "vcard"); }
void BM_ImportCsv(benchmark::State& state) { Import(state, "csv"); }
void BM_ImportVCardCrLineEnds(benchmark::State& state) { Import(state, "vcard", true); }
BENCHMARK(BM_ExportVCard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportCsv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportVCard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportCsv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportVCardCrLineEnds)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tellora::interchange
