// Real exports, and samples of their quirks, as a user imports them: each
// comes in whole with default options, its names, the telephone chosen
// and its e-mail as the test states, and every telephone number and
// e-mail address it holds is found afterwards, in the directory or in
// the kept-aside file (see corpus/SOURCES.md).

#include <gtest/gtest.h>

#include <filesystem>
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

const fs::path Corpus = TELLORA_CARD_CORPUS;

struct Sample {
  std::string File;
  std::vector<std::string> Options;
  // `tlrcard list` afterwards, in surname order: surname, first names,
  // telephone, e-mail.
  std::vector<std::string> Listed;
  // Every telephone and e-mail address of the input.
  std::vector<std::string> Findable;

  friend void PrintTo(const Sample& sample, std::ostream* out) { *out << sample.File; }
};

struct ProgramRun {
  int Status = -1;
  std::string Out;
  std::string Err;
};

ProgramRun Tlrcard(const fs::path& file, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), {TELLORA_TLRCARD, "--file", file.string()});
  ProgramProcess program(arguments, {.Folder = file.parent_path()});
  const int status = program.Wait().value_or(-1);
  return {status, program.Output(), program.Errors()};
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
  std::vector<std::string> import = {"import"};
  import.insert(import.end(), GetParam().Options.begin(), GetParam().Options.end());
  import.push_back((Corpus / GetParam().File).string());
  const ProgramRun imported = Tlrcard(folder.File(), import);
  ASSERT_EQ(imported.Status, 0) << imported.Err;
  EXPECT_EQ(Lines(Tlrcard(folder.File(), {"list"}).Out), GetParam().Listed);
  // What the directory holds, and what is kept aside whole.
  const std::string held = Tlrcard(folder.File(), {"export", "--format", "csv"}).Out;
  const fs::path keptAside = RescueNamedIn(imported.Err, "kept aside whole, as vCards: ");
  const std::string kept = Unfolded(keptAside.empty() ? "" : ReadFile(keptAside));
  for (const std::string& value : GetParam().Findable)
    EXPECT_TRUE(held.find(value) != std::string::npos || kept.find(value) != std::string::npos)
        << value << " is lost";
}

// The names in the Android export, a letter Ñ each.
std::string Enyes(int count, const char* between) {
  std::string name;
  for (int i = 0; i < count; ++i) name += std::string(i == 0 ? "" : between) + "\xC3\x91";
  return name;
}

INSTANTIATE_TEST_SUITE_P(
    Corpus, RealExports,
    ::testing::Values(
        Sample{"ez-vcard-android.vcf",
               {},
               {"jane.doe@company.com\t\t\tjane.doe@company.com",
                "john.doe@company.com\t\t\tjohn.doe@company.com",
                Enyes(2, " ") + " \t" + Enyes(3, " ") + " \t123456\tbob@company.com",
                Enyes(4, " ") + " \t\t123456789\t", Enyes(11, " ") + "\t\t123456\t",
                Enyes(4, "") + "\t\t55556666\thenry@company.com"},
               {"john.doe@company.com", "jane.doe@company.com", "123456789", "234567", "3456789",
                "45678901", "bob@company.com", "55556666", "henry@company.com"}},
        Sample{"ez-vcard-evolution.vcf",
               {},
               {"Doe Sr.\tMr. John Richter, James\t905-666-1234\tjohn.doe@ibm.com"},
               {"905-666-1234", "905-555-1234", "john.doe@ibm.com", "johnny5@aol.com"}},
        Sample{"ez-vcard-gmail.vcf",
               {},
               {"Dartmouth\tGreg\t555 555 1111\tgdartmouth@hotmail.com"},
               {"555 555 1111", "555 555 2222", "gdartmouth@hotmail.com"}},
        Sample{"own-ios6-crcrlf.vcf",
               {},
               {"Tanaka\tHiro\t+81 90 1234 5678\thiro@kobe-steel.example"},
               {"+81 90 1234 5678", "+81 78 123 4567", "hiro@kobe-steel.example"}},
        Sample{"own-thunderbird-bare-cr.vcf",
               {},
               {"Lindqvist\tAstrid\t+46 8 123 456 78\tastrid.lindqvist@example.se"},
               {"+46 8 123 456 78", "+46 70 123 45 67", "astrid.lindqvist@example.se"}},
        Sample{"own-android-backslash.vcf",
               {},
               {"Becker\tJonas\t+49 151 2345 6789\tjonas.becker@example.de"},
               {"+49 151 2345 6789", "jonas.becker@example.de", "Packstation 112"}},
        Sample{"own-outlook-ansi.vcf",
               {},
               {"M\xC3\xBCller\tJ\xC3\xBCrgen\t+49 89 1234 5600\tj.mueller@example.de"},
               {"+49 89 1234 5600", "+49 89 1234 5699", "j.mueller@example.de"}},
        Sample{"own-apple-company.vcf",
               {},
               {"Apple Computer AG\t\t+41 44 877 91 11\t"},
               {"+41 44 877 91 11", "+41 44 877 91 12"}},
        Sample{"own-utf16-no-mark.vcf",
               {},
               {"Nov\xC3\xA1k\tJir\xC3\xAD\t+420 601 234 567\tjiri.novak@example.cz"},
               {"+420 601 234 567", "jiri.novak@example.cz"}},
        Sample{"own-nameless.vcf",
               {},
               {"noreply-friend@example.net\t\t\tnoreply-friend@example.net",
                "The Plumber\t\t+44 20 7946 0999\t"},
               {"noreply-friend@example.net", "+44 20 7946 0999"}},
        Sample{"own-thunderbird.csv",
               {},
               {"Bletchley Supplies\t\t+44 1908 640404\torders@bletchley-supplies.example",
                "Lovelace\tAda\t+44 20 7946 0001\tada@engines.example"},
               {"+44 20 7946 0001", "+44 20 7946 0002", "+44 20 7946 0003", "+44 7623 123456",
                "+44 7700 900123", "ada@engines.example", "countess@example.org", "+44 1908 640404",
                "orders@bletchley-supplies.example"}},
        Sample{"own-outlook-desktop.csv",
               {},
               {"M\xC3\xBCller\tHerr J\xC3\xBCrgen\t+49 89 1234 5600\tj.mueller@example.de"},
               {"+49 89 1234 5699", "+49 89 1234 5600", "+49 8151 12345", "+49 171 2345678",
                "j.mueller@example.de", "juergen@example.org"}},
        Sample{"own-email-home-work.csv",
               {},
               {"Hopper\tGrace\t+1 555 0102\tgrace@home.example"},
               {"grace@home.example", "hopper@navy.example", "amazing.grace@example.org",
                "+1 555 0102", "+1 555 0101", "+1 555 0199"}},
        Sample{"own-spreadsheet-semicolon.csv",
               {},
               {"Dupont\tMarie\t+33 6 12 34 56 78\tmarie.dupont@example.fr",
                "Rossi\tLuca\t+39 333 123 4567\tluca.rossi@example.it"},
               {"+33 6 12 34 56 78", "marie.dupont@example.fr", "+39 333 123 4567",
                "luca.rossi@example.it"}},
        // The directory has no letter for the name, which is kept aside.
        Sample{"own-shift-jis.csv",
               {"--input-charset", "SHIFT_JIS"},
               {"??\t??\t090-1234-5678\ttaro.yamada@example.jp"},
               {"090-1234-5678", "taro.yamada@example.jp", "\xE5\xB1\xB1\xE7\x94\xB0"}}),
    [](const auto& test) {
      std::string name = test.param.File.substr(0, test.param.File.find('.'));
      std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
      return name;
    });

}  // namespace
}  // namespace tellora::interchange
