// Real exports, and samples of their quirks, as a user imports them: each
// comes in whole with default options, its names, the telephone chosen
// and its e-mail as the test states, and every telephone number and
// e-mail address it holds, as another reading than tlrcard's finds them
// (corpus_values.py), is found afterwards in the directory or in the
// kept-aside file (see corpus/SOURCES.md).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>

#include "tests/support/program_process.h"
#include "tests/support/test_files.h"

namespace tellora::interchange {
namespace {

namespace fs = std::filesystem;
using tellora::testing::ProgramProcess;
using tellora::testing::ReadFile;
using tellora::testing::RescueNamedIn;
using tellora::testing::TemporaryFolder;
using tellora::testing::WriteFile;

const fs::path Corpus = TELLORA_CARD_CORPUS;
const std::string Python = "/usr/bin/python3";

struct Sample {
  std::string File;
  std::vector<std::string> Options;
  // `tlrcard list` afterwards, in surname order: surname, first names,
  // telephone, e-mail.
  std::vector<std::string> Listed;
  // Values beyond the telephones and e-mail addresses, which the test
  // finds by itself, that must be in the directory or kept aside.
  std::vector<std::string> OtherValues = {};

  friend void PrintTo(const Sample& sample, std::ostream* out) { *out << sample.File; }
};

struct ProgramRun {
  int Status = -1;
  std::string Out;
  std::string Err;
};

ProgramRun RunProgram(const std::vector<std::string>& command, const fs::path& folder) {
  ProgramProcess program(command, {.Folder = folder, .Environment = {{"TELLORA_CHARSET", {}}}});
  const int status = program.Wait().value_or(-1);
  return {status, program.Output(), program.Errors()};
}

ProgramRun Tlrcard(const fs::path& file, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), {TELLORA_TLRCARD, "--file", file.string()});
  return RunProgram(arguments, file.parent_path());
}

// The charset an input's row names, for the corpus reading as for tlrcard.
std::string InputCharset(const std::vector<std::string>& options) {
  auto named = std::find(options.begin(), options.end(), "--input-charset");
  return named == options.end() || named + 1 == options.end() ? "" : *(named + 1);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A vCard's lines as a reader joins them: a line break and the blank or tab
// after it are no part of the value.
std::string Unfolded(const std::string& cards) {
  std::string unfolded;
  for (std::size_t at = 0; at < cards.size(); ++at) {
    std::size_t next = at;
    if (cards[next] == '\r') ++next;
    if (next < cards.size() && cards[next] == '\n' && next + 1 < cards.size() &&
        (cards[next + 1] == ' ' || cards[next + 1] == '\t')) {
      at = next + 1;
      continue;
    }
    unfolded.push_back(cards[at]);
  }
  return unfolded;
}

class RealExports : public ::testing::TestWithParam<Sample> {};

TEST_P(RealExports, ComeInWholeAndLoseNothing) {
  TemporaryFolder folder;
  const fs::path input = Corpus / GetParam().File;
  std::vector<std::string> import = {"import"};
  import.insert(import.end(), GetParam().Options.begin(), GetParam().Options.end());
  import.push_back(input.string());
  const ProgramRun imported = Tlrcard(folder.File(), import);
  ASSERT_EQ(imported.Status, 0) << imported.Err;
  EXPECT_EQ(Lines(Tlrcard(folder.File(), {"list"}).Out), GetParam().Listed);
  // What the directory holds, and what is kept aside whole.
  const std::string held = Tlrcard(folder.File(), {"export", "--format", "csv"}).Out;
  WriteFile(folder / "directory.csv", held);
  const fs::path keptAside = RescueNamedIn(imported.Err, "kept aside whole, as vCards: ");
  const ProgramRun found = RunProgram(
      {Python, TELLORA_CORPUS_READER, input.string(), (folder / "directory.csv").string(),
       keptAside.string(), InputCharset(GetParam().Options)},
      folder.Path());
  EXPECT_EQ(found.Status, 0) << found.Out << found.Err;
  EXPECT_EQ(found.Out.find(": 0 values"), std::string::npos) << found.Out;
  const std::string kept = Unfolded(keptAside.empty() ? "" : ReadFile(keptAside));
  for (const std::string& value : GetParam().OtherValues)
    EXPECT_TRUE(held.find(value) != std::string::npos || kept.find(value) != std::string::npos)
        << value << " is lost";
}

// The names in the Android export, a letter Ñ each.
std::string Enyes(int count, const char* between) {
  std::string name;
  for (int i = 0; i < count; ++i) name += std::string(i == 0 ? "" : between) + "\xC3\x91";
  return name;
}

// Each sample of the corpus folder, and what a user finds of it.
std::vector<Sample> CorpusSamples() {
  return {
      Sample{"cardme-blackberry.vcf", {}, {"Doe\tjohn\t+96123456789\t"}},
      Sample{"cardme-iphone.vcf",
             {},
             {"Doe Sr.\tMr. John Richter James\t905-555-1234\tjohn.doe@ibm.com"}},
      Sample{"cardme-lotus-notes.vcf",
             {},
             {"Doe I\tMr. John Johny\t+1 (212) 204-34456\tjohn.doe@ibm.com"}},
      // The preferred number is the work one, after none.
      Sample{"cardme-mac-address-book.vcf",
             {},
             {"Doe Sr.\tMr. John Richter,James\t905-777-1234\tjohn.doe@ibm.com"},
             {"Silicon Alley 5,", "Street4"}},
      Sample{"ez-vcard-android.vcf",
             {},
             {"jane.doe@company.com\t\t\tjane.doe@company.com",
              "john.doe@company.com\t\t\tjohn.doe@company.com",
              Enyes(2, " ") + " \t" + Enyes(3, " ") + " \t123456\tbob@company.com",
              Enyes(4, " ") + " \t\t123456789\t", Enyes(11, " ") + "\t\t123456\t",
              Enyes(4, "") + "\t\t55556666\thenry@company.com"}},
      Sample{"ez-vcard-evolution.vcf",
             {},
             {"Doe Sr.\tMr. John Richter, James\t905-666-1234\tjohn.doe@ibm.com"}},
      Sample{"ez-vcard-gmail.vcf", {}, {"Dartmouth\tGreg\t555 555 1111\tgdartmouth@hotmail.com"}},
      // Eleven numbers and five addresses, a fax and a pager among them.
      Sample{"ez-vcard-gmail-2.vcf", {}, {"Test\tVCard\t5555551111\temail@example.com"}},
      Sample{"ez-vcard-outlook-2007.vcf",
             {},
             {"Angstadt Jr.\tMr. Michael\t(111) 555-1111\tmike.angstadt@gmail.com"}},
      Sample{"ez-vcard-thunderbird.vcf",
             {},
             {"Doe\tJohn\t555-555-1111\tdoe.john@hotmail.com"},
             {"222 Broadway"}},
      Sample{"folkerkinzel-outlook.vcf",
             {},
             {"Mustermann sen.\tHerr Max Anderer\t+49 (0611) 123456 - 11\t"
              "max.mustermann@musterfirma.de"}},
      Sample{"folkerkinzel-whatsapp.vcf", {}, {"\tzzMad Perla 45\t7yy-zzz-xxx\t"}},
      Sample{"folkerkinzel-windows-address-book.vcf",
             {},
             {"Mustermann\tDr. Max Middle Name\tTel gesch\xC3\xA4"
              "ftlich\t"
              "privat@folker-kinzel.de"},
             {"Firmenstra\xC3\x9F"
              "e"}},
      // 8-bit quoted-printable without a charset, in the home address.
      Sample{"ical4j-outlook-2003.vcf",
             {},
             {"Mylka jun.\tHerr Antoni Jozef\t49 631 234 341\tantoni_mylka@somedomain.com"},
             {"Trippstadter Str. 122", "Budryka 2/1110"}},
      Sample{"khard-cards.vcf",
             {},
             {"Wisniewski\tTomasz\t+48 22 555 01 02\ttomasz@example.pl",
              "\xC3\x85ngstr\xC3\xB6m\tDr. Zo\xC3\xAB Maria\t+46 70 555 0123\t"
              "zoe.angstrom@physics.uu.example"}},
      Sample{"radicale-collection.vcf",
             {},
             {"Apple Computer AG\t\t+41 44 877 91 11\t",
              "Dartmouth\tGreg\t555 555 1111\tgdartmouth@hotmail.com",
              "Wisniewski\tTomasz\t+48 22 555 01 02\ttomasz@example.pl",
              "\xC3\x85ngstr\xC3\xB6m\tDr. Zo\xC3\xAB Maria\t+46 70 555 0123\t"
              "zoe.angstrom@physics.uu.example"}},
      Sample{
          "own-ios6-crcrlf.vcf", {}, {"Tanaka\tHiro\t+81 90 1234 5678\thiro@kobe-steel.example"}},
      Sample{"own-thunderbird-bare-cr.vcf",
             {},
             {"Lindqvist\tAstrid\t+46 8 123 456 78\tastrid.lindqvist@example.se"}},
      Sample{"own-android-backslash.vcf",
             {},
             {"Becker\tJonas\t+49 151 2345 6789\tjonas.becker@example.de"},
             {"Packstation 112"}},
      Sample{"own-outlook-ansi.vcf",
             {},
             {"M\xC3\xBCller\tJ\xC3\xBCrgen\t+49 89 1234 5600\tj.mueller@example.de"}},
      Sample{"own-apple-company.vcf", {}, {"Apple Computer AG\t\t+41 44 877 91 11\t"}},
      Sample{"own-utf16-no-mark.vcf",
             {},
             {"Nov\xC3\xA1k\tJir\xC3\xAD\t+420 601 234 567\tjiri.novak@example.cz"}},
      Sample{"own-nameless.vcf",
             {},
             {"noreply-friend@example.net\t\t\tnoreply-friend@example.net",
              "The Plumber\t\t+44 20 7946 0999\t"}},
      // The properties in the order of their names, a fax the first number.
      Sample{"own-kde.vcf",
             {},
             {"Buchladen am Markt\t\t+49 761 555 0300\tinfo@buchladen.example",
              "Krause\tLena\t+49 171 555 0123\tlena.krause@example.de"}},
      // The preferred number comes last; an empty EMAIL.
      Sample{"own-syncevolution.vcf",
             {},
             {"Kowalczyk\tMarta\t+48 601 555 010\tmarta.kowalczyk@work.example",
              "Nowak\tJakub\t+48 602 555 020\t"}},
      Sample{"own-thunderbird.csv",
             {},
             {"Bletchley Supplies\t\t+44 1908 640404\torders@bletchley-supplies.example",
              "Lovelace\tAda\t+44 20 7946 0001\tada@engines.example"}},
      Sample{"own-outlook-desktop.csv",
             {},
             {"M\xC3\xBCller\tHerr J\xC3\xBCrgen\t+49 89 1234 5600\tj.mueller@example.de"}},
      // The business fax comes before the business phone.
      Sample{"own-outlook-com.csv",
             {},
             {"O'Neill\tSiobh\xC3\xA1n\t+353 1 555 0101\tsiobhan.oneill@example.ie"}},
      // UTF-16; a work fax first; two values in one cell.
      Sample{"own-gmail-old.csv",
             {},
             {"Bianchi\tChiara\t+39 333 555 0142\tchiara@example.it",
              "Ristorante Da Mario\t\t+39 06 555 0300\t"}},
      Sample{"own-email-home-work.csv", {}, {"Hopper\tGrace\t+1 555 0102\tgrace@home.example"}},
      Sample{"own-spreadsheet-semicolon.csv",
             {},
             {"Dupont\tMarie\t+33 6 12 34 56 78\tmarie.dupont@example.fr",
              "Rossi\tLuca\t+39 333 123 4567\tluca.rossi@example.it"}},
      // The directory has no letter for the name, which is kept aside.
      Sample{"own-shift-jis.csv",
             {"--input-charset", "SHIFT_JIS"},
             {"??\t??\t090-1234-5678\ttaro.yamada@example.jp"},
             {"\xE5\xB1\xB1\xE7\x94\xB0"}}};
}

INSTANTIATE_TEST_SUITE_P(Corpus, RealExports, ::testing::ValuesIn(CorpusSamples()),
                         [](const auto& test) {
                           std::string name = test.param.File.substr(0, test.param.File.find('.'));
                           std::erase_if(name, [](char c) {
                             return !std::isalnum(static_cast<unsigned char>(c));
                           });
                           return name;
                         });

// A sample added to the folder without its row would escape every check.
TEST(CorpusFolder, EverySampleHasItsRowAndItsOrigin) {
  std::set<std::string> rows;
  for (const Sample& sample : CorpusSamples()) rows.insert(sample.File);
  std::set<std::string> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(Corpus))
    if (entry.path().filename() != "SOURCES.md") files.insert(entry.path().filename());
  EXPECT_EQ(rows, files);
  const std::string sources = ReadFile(Corpus / "SOURCES.md");
  for (const std::string& file : files)
    EXPECT_NE(sources.find("`" + file + "`"), std::string::npos) << file << " has no origin";
}

}  // namespace
}  // namespace tellora::interchange
