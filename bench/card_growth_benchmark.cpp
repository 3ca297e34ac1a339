// tlrcard's import as its input grows in the three ways that real exports
// grow: a value of many escaped line breaks, many grouped items with their
// labels, and a CSV of many address columns. Each must take time in
// proportion to its input (the complexity Google Benchmark fits, "N").
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "interchange/contact_input.h"
#include "interchange/import_merge.h"

namespace tellora::interchange {
namespace {

// A card whose address and notes are `lines` lines each, and a second
// address as long, which goes to the comments on one line.
std::string EscapedLineBreaks(int lines) {
  std::string value;
  for (int i = 0; i < lines; ++i) value += "line " + std::to_string(i) + "\\n";
  return "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ada Byron\r\nADR;TYPE=HOME:;;" + value +
         ";;;;\r\nADR;TYPE=WORK:;;" + value + ";;;;\r\nNOTE:" + value + "\r\nEND:VCARD\r\n";
}

// A card of `items` telephones, each a grouped item with its own label.
std::string GroupedItems(int items) {
  std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ada Byron\r\n";
  for (int i = 0; i < items; ++i) {
    const std::string item = "item" + std::to_string(i);
    card += item + ".TEL:+44 20 7946 " + std::to_string(i) + "\r\n" + item + ".X-ABLabel:Line " +
            std::to_string(i) + "\r\n";
  }
  return card + "END:VCARD\r\n";
}

// A CSV of one record and `addresses` numbered addresses of three parts.
std::string AddressColumns(int addresses) {
  std::string header = "Last Name";
  std::string record = "Byron";
  for (int i = 1; i <= addresses; ++i) {
    const std::string address = "Address " + std::to_string(i);
    header += "," + address + " - Street," + address + " - City," + address + " - Postal Code";
    record += "," + std::to_string(i) + " High St,London,SW" + std::to_string(i);
  }
  return header + "\r\n" + record + "\r\n";
}

void Import(benchmark::State& state, std::string (*input)(int)) {
  const auto text = std::make_shared<const std::string>(input(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    ContactsRead read = ReadContacts(text, "bench");
    ImportOutcome outcome = ImportContacts(Directory(), read.Contacts, {});
    if (outcome.Result.Count() != 1) state.SkipWithError("not imported");
  }
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text->size()));
}

void BM_ImportEscapedLineBreaks(benchmark::State& state) { Import(state, EscapedLineBreaks); }
void BM_ImportGroupedItems(benchmark::State& state) { Import(state, GroupedItems); }
void BM_ImportAddressColumns(benchmark::State& state) { Import(state, AddressColumns); }
BENCHMARK(BM_ImportEscapedLineBreaks)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity();
BENCHMARK(BM_ImportGroupedItems)->RangeMultiplier(4)->Range(1 << 8, 1 << 14)->Complexity();
BENCHMARK(BM_ImportAddressColumns)->RangeMultiplier(4)->Range(1 << 8, 1 << 14)->Complexity();

}  // namespace
}  // namespace tellora::interchange
