// What the directory holds of the cards a sync brings, with a folder of
// cards as the other side: the file's charset stays the one every program
// reads it in, and what a person cannot hold of a card (a character, a
// field over 255 bytes, a place in a full directory) is told and kept
// aside, the card staying whole there.

#include <gtest/gtest.h>

#include "core/directory_file.h"
#include "sync/tests/sync_fixture.h"
#include "tests/support/program_process.h"
#include "tests/support/test_files.h"
#include "tests/support/test_persons.h"

namespace tellora::sync::testing {
namespace {

using tellora::testing::Named;
using tellora::testing::ProgramProcess;
using tellora::testing::ProgramStart;
using tellora::testing::ReadFile;
using tellora::testing::WriteFile;

constexpr const char* NothingDone =
    "here 0 added, 0 changed, 0 removed; there 0 added, 0 changed, 0 removed";

std::string Card(const std::string& properties) {
  return "BEGIN:VCARD\r\nVERSION:3.0\r\n" + properties + "END:VCARD\r\n";
}

class SyncFitting : public ::testing::Test {
 protected:
  std::filesystem::path Cards() const { return folder_ / "cards"; }

  ProgramRun RunCard(const std::vector<std::string>& arguments,
                     const std::optional<std::string>& charsetVariable = std::nullopt) {
    std::vector<std::string> command = {TELLORA_TLRCARD, "--file", folder_.File().string()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    ProgramStart start{folder_.Path()};
    start.Environment = {{"XDG_STATE_HOME", (folder_ / "state").string()},
                         {"HOME", folder_.Path().string()},
                         {"TELLORA_CHARSET", charsetVariable}};
    ProgramProcess process(command, start);
    ProgramRun run{process.Wait(std::chrono::seconds(120)), process.Output(), process.Errors()};
    return run;
  }

  ProgramRun Sync(std::vector<std::string> options = {},
                  const std::optional<std::string>& charsetVariable = std::nullopt) {
    options.insert(options.begin(), "sync");
    options.insert(options.end(), {"--vdir", Cards().string()});
    return RunCard(options, charsetVariable);
  }

  void WriteCard(const std::string& name, const std::string& text) {
    std::filesystem::create_directories(Cards());
    WriteFile(Cards() / name, text);
  }

  std::vector<Person> Directory() const {
    return ParseDirectory(ReadFile(folder_.File()), LoadRules::TextMode).Persons();
  }

  // The cards kept aside beside the directory file, one file after the other.
  std::string KeptAside() const {
    std::string cards;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path()))
      if (entry.path().filename().string().starts_with("TLRCARD-kept-aside-"))
        cards += ReadFile(entry.path());
    return cards;
  }

  tellora::testing::TemporaryFolder folder_;
};

struct CharsetCase {
  const char* Name;
  Person Here;                       // in the file's bytes
  std::string Card;                  // in the folder, UTF-8
  std::vector<std::string> Options;  // of the sync
  std::optional<std::string> Variable;
  std::vector<std::string> Listed;  // lines `tlrcard list` shows afterwards
};

const CharsetCase CharsetCases[] = {
    // Greek letters that code page 437 has are Latin letters in
    // Windows-1252: written as they are, they would outweigh Müller's ü.
    {"GreekCardsInACodePage437File",
     Named("M\x81ller", "J\x94rg"),
     Card("UID:g\r\nN:\xCE\xA3\xCF\x89\xCF\x84\xCE\xAE\xCF\x81\xCE\xB7\xCF\x82;"
          "\xCE\x94\xCE\xB7\xCE\xBC\xCE\xAE\xCF\x84\xCF\x81\xCE\xB7\xCF\x82;;;\r\n"
          "NOTE:\xCE\x98\xCE\xB5\xCF\x83\xCF\x83\xCE\xB1\xCE\xBB\xCE\xBF\xCE\xBD\xCE\xAF"
          "\xCE\xBA\xCE\xB7 \xCF\x80\xCE\xB1\xCF\x80\xCE\xB1\r\n"),
     {},
     std::nullopt,
     {"M\xC3\xBCller\tJ\xC3\xB6rg\t\t"}},
    // Curly quotes are letters in code page 437 (ô, ö, æ, Æ).
    {"CurlyQuotesInAWindows1252File",
     Named("M\xFCller", "J\xF6rg"),
     Card("UID:q\r\nN:O\xE2\x80\x99\x42rien;Se\xC3\xA1n;;;\r\n"
          "NOTE:\xE2\x80\x9CHi\xE2\x80\x9D \xE2\x80\x98there\xE2\x80\x99\r\n"),
     {},
     std::nullopt,
     {"M\xC3\xBCller\tJ\xC3\xB6rg\t\t", "O'Brien\tSe\xC3\xA1n\t\t"}},
    // --charset auto overrides the variable, as for every other command.
    {"AutoOverridesTheVariable",
     Named("M\x81ller", "J\x94rg"),
     Card("UID:g\r\nN:G\xC3\xB6\xC3\x9Fmann;J\xC3\xBCrgen;;;\r\n"),
     {"--charset", "auto"},
     "windows-1252",
     {"G\xC3\xB6\xC3\x9Fmann\tJ\xC3\xBCrgen\t\t", "M\xC3\xBCller\tJ\xC3\xB6rg\t\t"}},
};

void PrintTo(const CharsetCase& test, std::ostream* out) { *out << test.Name; }

class SyncCharset : public SyncFitting, public ::testing::WithParamInterface<CharsetCase> {};

TEST_P(SyncCharset, TheFileReadsAsBeforeAndWhatItCannotHoldIsKeptAside) {
  const CharsetCase& test = GetParam();
  WriteFile(folder_.File(), tellora::testing::FileImage({test.Here}));
  WriteCard("card.vcf", test.Card);
  const ProgramRun first = Sync(test.Options, test.Variable);
  ASSERT_EQ(first.ExitCode, 0) << first.Errors;
  const ProgramRun listed = RunCard({"list"});
  ASSERT_EQ(listed.ExitCode, 0) << listed.Errors;
  for (const std::string& line : test.Listed)
    EXPECT_NE(listed.Output.find(line + "\n"), std::string::npos) << listed.Output;
  const bool lost = first.Errors.find("written as") != std::string::npos;
  EXPECT_EQ(KeptAside() == test.Card, lost) << first.Errors;
  const ProgramRun second = Sync(test.Options, test.Variable);
  EXPECT_NE(second.Errors.find(NothingDone), std::string::npos) << second.Errors;
  EXPECT_EQ(ReadFile(Cards() / "card.vcf"), test.Card) << "the card stays whole there";
}

INSTANTIATE_TEST_SUITE_P(Cards, SyncCharset, ::testing::ValuesIn(CharsetCases),
                         [](const auto& test) { return std::string(test.param.Name); });

TEST_F(SyncFitting, AChangeThereThatAPersonCannotHoldWholeIsToldAndKeptAside) {
  WriteFile(folder_.File(), tellora::testing::FileImage({Named("Kowalski", "Lech")}));
  WriteCard("lech.vcf", Card("UID:lech\r\nN:Kowalski;Lech;;;\r\n"));
  ASSERT_EQ(Sync().ExitCode, 0);
  // Another program writes the card anew: a letter neither charset has,
  // and an address longer than a field.
  const std::string street(300, 's');
  const std::string changed =
      Card("UID:lech\r\nN:Wa\xC5\x82\xC4\x99sa;Lech;;;\r\nADR:;;" + street + ";;;;\r\n");
  WriteCard("lech.vcf", changed);
  const ProgramRun run = Sync();
  ASSERT_EQ(run.ExitCode, 0) << run.Errors;
  EXPECT_NE(run.Errors.find("surname: \xC5\x82 (U+0142)"), std::string::npos) << run.Errors;
  EXPECT_NE(run.Errors.find("address cut from 300 to 255 bytes"), std::string::npos) << run.Errors;
  EXPECT_EQ(KeptAside(), changed);
  const std::vector<Person> here = Directory();
  ASSERT_EQ(here.size(), 1u);
  EXPECT_EQ(here[0].Address, street.substr(0, 255));
  const ProgramRun again = Sync();
  EXPECT_NE(again.Errors.find(NothingDone), std::string::npos) << again.Errors;
  EXPECT_EQ(ReadFile(Cards() / "lech.vcf"), changed);
}

TEST_F(SyncFitting, ACardRemovedHereAndChangedThereWaitsAsideWhenTheDirectoryIsFull) {
  std::vector<Person> persons = tellora::testing::NumberedPersons(DirectoryCapacity);
  for (std::size_t i = 0; i < persons.size(); ++i)
    WriteCard("p" + std::to_string(i) + ".vcf",
              Card("UID:p" + std::to_string(i) + "\r\nN:" + persons[i].Surname + ";" +
                   persons[i].FirstNames + ";;;\r\n"));
  WriteFile(folder_.File(), tellora::testing::FileImage(persons));
  ASSERT_EQ(Sync().ExitCode, 0);
  // The first removed here, a new person in its place; its card changed
  // there.
  const std::string changed =
      Card("UID:p0\r\nN:" + persons[0].Surname + ";" + persons[0].FirstNames + ";;;\r\nTEL:1\r\n");
  WriteCard("p0.vcf", changed);
  persons[0] = Named("New", "Person");
  persons[0].Phone = "2";
  WriteFile(folder_.File(), tellora::testing::FileImage(persons));
  const ProgramRun run = Sync();
  ASSERT_EQ(run.ExitCode, 0) << run.Errors;
  EXPECT_NE(run.Errors.find("stays on the server only"), std::string::npos) << run.Errors;
  EXPECT_EQ(KeptAside(), changed);
  EXPECT_EQ(Directory().size(), static_cast<std::size_t>(DirectoryCapacity));
  EXPECT_EQ(ReadFile(Cards() / "p0.vcf"), changed);
}

// A dry run changes nothing anywhere: not the folder (not even made), not
// the directory, no state, and no file of cards kept aside.
TEST_F(SyncFitting, ADryRunMakesNoFileAnywhere) {
  const std::string file = tellora::testing::FileImage({Named("Byron", "Ada")});
  WriteFile(folder_.File(), file);
  const ProgramRun intoNothing = Sync({"--dry-run"});
  ASSERT_EQ(intoNothing.ExitCode, 0) << intoNothing.Errors;
  EXPECT_EQ(intoNothing.Output, "would add there: Ada Byron\n");
  EXPECT_FALSE(std::filesystem::exists(Cards()));
  const std::string greek = Card("UID:g\r\nN:\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1;;;;\r\n");
  WriteCard("greek.vcf", greek);
  const ProgramRun dry = Sync({"--dry-run"});
  ASSERT_EQ(dry.ExitCode, 0) << dry.Errors;
  EXPECT_NE(dry.Errors.find("would keep aside"), std::string::npos) << dry.Errors;
  EXPECT_EQ(KeptAside(), "");
  EXPECT_EQ(ReadFile(folder_.File()), file);
  EXPECT_EQ(ReadFile(Cards() / "greek.vcf"), greek);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_ / "state"))
    EXPECT_FALSE(entry.path().extension() == ".state") << entry.path();
}

}  // namespace
}  // namespace tellora::sync::testing
