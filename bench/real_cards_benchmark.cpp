// tlrcard's import of 2000 cards shaped as real exports are (the cards of
// bench/card_compare): a photo, three telephones, two e-mail addresses,
// an address, an organisation, a web page, a birthday and a long note.
// The read, and the plan that fits the contacts into the directory.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "interchange/contact_input.h"
#include "interchange/import_plan.h"

namespace tellora::interchange {
namespace {

std::string RealCard(int number) {
  const std::string n = std::to_string(number);
  std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\nPRODID:-//Bench//Export 1.0//EN\r\n";
  card += "N:M\xC3\xBCller " + n + ";J\xC3\xBCrgen;;;\r\n";
  card += "FN:J\xC3\xBCrgen M\xC3\xBCller " + n + "\r\n";
  card += "ORG:Analytical Engines Ltd;Research\r\nTITLE:Engineer\r\n";
  card += "TEL;TYPE=CELL,VOICE,PREF:+44 7700 9" + n + "\r\n";
  card += "TEL;TYPE=WORK,VOICE:+44 20 7946 " + n + "\r\n";
  card += "TEL;TYPE=WORK,FAX:+44 20 7946 1" + n + "\r\n";
  card += "EMAIL;TYPE=INTERNET,PREF:person" + n + "@example.org\r\n";
  card += "EMAIL;TYPE=INTERNET,WORK:p" + n + "@engines.example\r\n";
  card += "ADR;TYPE=HOME:;;" + n + " High Street;Oxford;;OX1 1AA;United Kingdom\r\n";
  card += "URL:https://engines.example/people/" + n + "\r\nBDAY:1815-12-10\r\n";
  card +=
      "NOTE:Met at the conference in Oxford\\, where we spoke of the analytical engine\\, "
      "of weaving and of the tables of Bernoulli numbers\\; asked to be sent the notes of "
      "the talk\\, and the address of the printer in Holborn who set the plates.\r\n";
  card += "PHOTO;ENCODING=b;TYPE=JPEG:\r\n";
  for (int line = 0; line < 40; ++line)
    card += " " + std::string(74, static_cast<char>('A' + (number + line) % 26)) + "\r\n";
  return card + "END:VCARD\r\n";
}

std::string RealCards() {
  std::string cards;
  for (int number = 0; number < DirectoryCapacity; ++number) cards += RealCard(number);
  return cards;
}

// Handed over whole, as tlrcard hands over what it read.
void BM_ReadRealCards(benchmark::State& state) {
  const auto cards = std::make_shared<const std::string>(RealCards());
  for (auto _ : state) benchmark::DoNotOptimize(ReadContacts(cards, "bench"));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(cards->size()));
}

void BM_PlanRealCards(benchmark::State& state) {
  const std::string cards = RealCards();
  const ContactsRead read = ReadContacts(cards, "bench");
  for (auto _ : state) {
    std::vector<ImportInput> inputs = {{"bench", read, true}};
    const ImportPlan plan = PlanImport(Directory(), std::move(inputs), {Charset::Windows1252});
    if (plan.Merge.Added.size() != DirectoryCapacity) state.SkipWithError("not all imported");
  }
}

BENCHMARK(BM_ReadRealCards)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanRealCards)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tellora::interchange
