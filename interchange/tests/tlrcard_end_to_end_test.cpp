// tlrcard as a user runs it: real files, real processes, and other
// programs (python3-vobject, Python's csv module, khard) reading what it
// writes.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "core/directory_file.h"
#include "core/sort_order.h"
#include "core/version.h"
#include "interchange/commands.h"
#include "interchange/directory_export.h"
#include "interchange/tests/contact_fixtures.h"
#include "interchange/tests/random_directory.h"
#include "tests/support/program_process.h"
#include "tests/support/test_files.h"
#include "tests/support/test_persons.h"

namespace tellora::interchange {
namespace {

namespace fs = std::filesystem;

using tellora::testing::DirectoryOf;
using tellora::testing::FileImage;
using tellora::testing::NumberedPersons;
using tellora::testing::ProgramProcess;
using tellora::testing::ProgramStart;
using tellora::testing::ReadFile;
using tellora::testing::RescueNamedIn;
using tellora::testing::TemporaryFolder;
using tellora::testing::WriteFile;
using testing::FixtureFolder;

const std::string Python = "/usr/bin/python3";

// What a program run gave: its exit code (-1 when it did not exit) and
// its two outputs.
struct ProgramRun {
  int Status = -1;
  std::string Out;
  std::string Err;
};

// Runs the program to its end before taking its outputs, so they are complete. A test that has to
// act while the program runs uses ProgramProcess itself instead.
ProgramRun RunProgram(const std::vector<std::string>& command, const ProgramStart& start = {}) {
  ProgramProcess program(command, start);
  const int status = program.Wait().value_or(-1);
  return {status, program.Output(), program.Errors()};
}

// Googletest makes a new fixture for each test, so no test sees another's folders. The directory
// file is not there until Save() or an import writes it, and some tests rest on its absence.
class Tlrcard : public ::testing::Test {
 protected:
  // tlrcard on the folder's file, with `charset` as TELLORA_CHARSET.
  ProgramRun Run(std::vector<std::string> arguments, const std::string& input = "",
                 const std::optional<std::string>& charset = std::nullopt) {
    // The vector is the method's own copy, so a test can run the same arguments twice without
    // --file piling up in them.
    arguments.insert(arguments.begin(), {TELLORA_TLRCARD, "--file", folder_.File().string()});
    // Standard input is a regular file here, even when a test gives no input. tlrcard treats a
    // pipe differently when an import fails, and tests of that use a Fifo.
    WriteFile(inputs_ / "standard input", input);
    return RunProgram(arguments, {.Folder = folder_.Path(),
                                  .Environment = {{"TELLORA_CHARSET", charset}},
                                  .Input = inputs_ / "standard input"});
  }
  // Writes the directory's bytes straight to the file, so a test's starting state does not depend
  // on tlrcard.
  void Save(const Directory& directory) { WriteFile(folder_.File(), DirectoryBytes(directory)); }
  std::vector<std::string> Khard(const std::string& exported,
                                 const std::vector<std::string>& command);
  // Reads the file anew at each call, so it shows what the last run left on disk.
  Directory Load() { return DirectoryFile(folder_.File(), LoadRules::TextMode).Load().Directory; }
  // Puts the file beside the directory file. A test that counts the files in that folder must
  // allow for it.
  fs::path Write(const std::string& name, const std::string& bytes) {
    WriteFile(folder_ / name, bytes);
    return folder_ / name;
  }

  TemporaryFolder folder_;
  TemporaryFolder inputs_;  // apart, so that the folder holds the directory file alone
};

// The persons as the file keeps them, in code page 437.
std::vector<Person> FileBytes(const std::vector<ContactText>& texts) {
  std::vector<Person> persons;
  for (const ContactText& text : texts) {
    Person person;
    std::vector<std::string> lost;
    for (Field field : FileOrder)
      person.FieldText(field) = BytesOfText(text.FieldText(field), Charset::Cp437, lost);
    // The expected text has to fit code page 437 whole. A lost character would make the expected
    // bytes differ from the fixture's text.
    EXPECT_TRUE(lost.empty());
    persons.push_back(person);
  }
  return persons;
}

// A FIFO in place of a pipe, as a shell gives "... | tlrcard import -" or
// "tlrcard import <(...)": what went through it cannot be read again.
class Fifo {
 public:
  // mkfifo() fails if the path exists already, so each Fifo needs a name not yet taken in its
  // folder.
  explicit Fifo(fs::path path) : path_(std::move(path)) {
    EXPECT_EQ(::mkfifo(path_.c_str(), 0600), 0);
  }
  ~Fifo() {
    // The descriptor is still open here when a test ended between WaitForReader() and Send().
    if (writer_ >= 0) ::close(writer_);
  }
  // A copy would hold the same descriptor and close it a second time.
  Fifo(const Fifo&) = delete;
  Fifo& operator=(const Fifo&) = delete;

  const fs::path& Path() const { return path_; }
  // WaitForReader() is true once a program has opened the FIFO to read.
  bool WaitForReader() {
    // A non-blocking open for writing fails as long as nobody has the FIFO open to read, so it is
    // tried again each millisecond, up to 10000 times. A blocking open would hang the test for
    // good if the program never came to read.
    for (int tries = 0; tries < 10000 && writer_ < 0; ++tries) {
      // O_CLOEXEC keeps the writing end out of programs started later. One that held it would keep
      // the reader from seeing the end of the input.
      writer_ = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (writer_ < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Clearing the flags takes O_NONBLOCK off again, so that the write in Send() waits for room
    // instead of failing or stopping part of the way.
    return writer_ >= 0 && ::fcntl(writer_, F_SETFL, 0) == 0;
  }
  // Send() writes the bytes and closes the FIFO, which ends the input.
  void Send(const std::string& bytes) {
    // Needs a WaitForReader() that was true. Before that the descriptor is -1 and the write fails.
    EXPECT_EQ(::write(writer_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(writer_);
    // Marks the FIFO as closed, so that the destructor does not close a number that may by then
    // belong to another file.
    writer_ = -1;
  }

 private:
  fs::path path_;
  // -1 while the FIFO is not open for writing.
  int writer_ = -1;
};

// Counts the entries directly in the folder. A subfolder counts as one, and what is in it does not
// count.
std::size_t FilesIn(const fs::path& folder) {
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST_F(Tlrcard, ImportsEverySampleExportAndAgainAddsNothing) {
  std::vector<std::string> arguments = {"import"};
  std::vector<ContactText> expected;
  // The files are imported in the order in which their persons are added to `expected`, since the
  // comparison below looks at the order of the persons too.
  for (const testing::Fixture& fixture : testing::Fixtures()) {
    arguments.push_back((FixtureFolder / fixture.File).string());
    expected.insert(expected.end(), fixture.Persons.begin(), fixture.Persons.end());
  }
  ProgramRun run = Run(arguments);
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_NE(run.Err.find("tlrcard: read 8, added 8, skipped 0, cut 0, kept aside 2\n"),
            std::string::npos)
      << run.Err;
  EXPECT_NE(run.Err.find("phone_2_1.vcf: not kept: PHOTO (1)\n"), std::string::npos);
  EXPECT_EQ(Load().Persons(), FileBytes(expected));
  // The two cards that held what a person has no place for, whole.
  const fs::path kept = RescueNamedIn(run.Err, "kept aside whole, as vCards: ");
  ASSERT_EQ(kept.parent_path(), folder_.Path()) << run.Err;
  // The mask keeps the nine permission bits, so this asks for exactly 0600: the owner may read and
  // write, and nobody else may do either.
  EXPECT_EQ(fs::status(kept).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  const std::string cards = ReadFile(kept);
  EXPECT_NE(cards.find("PHOTO;"), std::string::npos);
  EXPECT_NE(cards.find("X-SOCIALPROFILE"), std::string::npos);

  // Again nothing is added, but the two cards are still more than their
  // persons hold, and the inputs may be gone by the time the first file is.
  const std::string before = ReadFile(folder_.File());
  run = Run(arguments);
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_NE(run.Err.find("tlrcard: read 8, added 0, skipped 8, cut 0, kept aside 2\n"),
            std::string::npos)
      << run.Err;
  // Compares bytes and not persons, so a second import that wrote the same persons in another form
  // would fail here.
  EXPECT_EQ(ReadFile(folder_.File()), before);
  const fs::path keptAgain = RescueNamedIn(run.Err, "kept aside whole, as vCards: ");
  // The second run makes a file of its own and leaves the first one in place, though both hold the
  // same cards.
  EXPECT_NE(keptAgain, kept);
  EXPECT_EQ(ReadFile(keptAgain), cards);
}

// Splits at line feeds and keeps empty lines, which PeerRead() needs because an empty field is
// one. A line feed at the very end adds no line: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Six fields of each person as another program read them: six lines of
// hex, an empty field an empty line, and an empty line after them.
std::vector<ContactText> PeerRead(const std::string& kind, const fs::path& exported) {
  ProgramRun run = RunProgram({Python, TELLORA_PEER_READER, kind, exported.string()});
  EXPECT_EQ(run.Status, 0) << run.Err;
  const std::vector<std::string> lines = Lines(run.Out);
  std::vector<ContactText> persons;
  for (std::size_t at = 0; at + FileOrder.size() <= lines.size(); at += FileOrder.size() + 1) {
    ContactText& person = persons.emplace_back();
    for (std::size_t field = 0; field < FileOrder.size(); ++field) {
      const std::string& hex = lines[at + field];
      // Two digits make a byte, so "4a6f" gives "Jo". An empty line leaves the field empty.
      for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        person.FieldText(FileOrder[field])
            .push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
  }
  return persons;
}

// The parts of a case have to agree: Kind tells the reader script which format Arguments ask for,
// and FileCharset has to be the charset named after --charset, as the directory is made for it and
// the expected text read by it.
struct PeerCase {
  std::vector<std::string> Arguments;
  std::string Kind;
  Charset FileCharset;
  const char* Name;
};

// Joins the fixture's folders and Run() with GetParam(), so one test body serves each format.
class ReadByPeers : public Tlrcard, public ::testing::WithParamInterface<PeerCase> {};

TEST_P(ReadByPeers, AnotherParserReadsEveryPersonAsTheDirectoryHoldsIt) {
  // Made for the case's own charset, so each byte in it has a character and the export has nothing
  // to replace.
  const Directory directory = testing::RandomDirectory(120, GetParam().FileCharset, 11);
  Save(directory);
  std::vector<std::string> arguments = {"export"};
  arguments.insert(arguments.end(), GetParam().Arguments.begin(), GetParam().Arguments.end());
  ProgramRun run = Run(arguments);
  ASSERT_EQ(run.Status, 0) << run.Err;
  const std::vector<ContactText> read = PeerRead(GetParam().Kind, Write("exported", run.Out));
  Directory sorted = directory;
  // The export writes the persons in list order and not in the file's order. The expected ones are
  // sorted the same way, so that equal indexes mean the same person.
  SortByListKeys(sorted, true);
  // The loop reads both lists by one index, so unequal sizes have to end the test.
  ASSERT_EQ(read.size(), sorted.Persons().size());
  std::vector<std::string> notices;
  for (std::size_t i = 0; i < read.size(); ++i)
    EXPECT_EQ(read[i], PersonText(sorted.Persons()[i], GetParam().FileCharset, notices))
        << "person " << i;
  // A notice would mean that an expected text holds a replacement for some byte, and the
  // comparison above would then prove less than it seems to.
  EXPECT_TRUE(notices.empty());
}

// The first case names no --vcard-version and so covers what tlrcard writes by default.
INSTANTIATE_TEST_SUITE_P(
    Formats, ReadByPeers,
    ::testing::Values(
        PeerCase{{"--charset", "cp437"}, "vcard", Charset::Cp437, "vcard30_by_vobject"},
        PeerCase{{"--vcard-version", "4.0", "--charset", "windows-1252"},
                 "vcard",
                 Charset::Windows1252,
                 "vcard40_by_vobject"},
        PeerCase{
            {"--format", "csv", "--charset", "cp437"}, "csv", Charset::Cp437, "csv_by_python_csv"}),
    [](const auto& test) { return std::string(test.param.Name); });

// The lines of khard's answer to `command`, on the exported cards.
std::vector<std::string> Tlrcard::Khard(const std::string& exported,
                                        const std::vector<std::string>& command) {
  // khard keeps one card a file.
  fs::remove_all(folder_ / "book");
  // The folder has to start out empty, because one test calls this several times and cards left
  // from an earlier export would be listed again.
  fs::create_directory(folder_ / "book");
  std::size_t start = 0;
  for (int n = 0; (start = exported.find("BEGIN:VCARD", start)) != std::string::npos; ++n) {
    // "END:VCARD\r\n" is 11 bytes long, so `end` is just past the card and its line break.
    const std::size_t end = exported.find("END:VCARD\r\n", start) + 11;
    // The cards become 0.vcf, 1.vcf and so on, in the order of the export.
    WriteFile(folder_ / "book" / (std::to_string(n) + ".vcf"), exported.substr(start, end - start));
    // The next search starts after this card. Without this step it would find the same BEGIN:VCARD
    // again and never end.
    start = end;
  }
  // The editors are set to the command `true`, which exits at once, so khard cannot stop to wait
  // for someone to type.
  Write("khard.conf", "[addressbooks]\n[[tellora]]\npath = " + (folder_ / "book").string() +
                          "\n[general]\neditor = true\nmerge_editor = true\n");
  // With -c khard reads this configuration and not the one of the user who runs the tests.
  std::vector<std::string> arguments = {"/usr/bin/khard", "-c", (folder_ / "khard.conf").string()};
  arguments.insert(arguments.end(), command.begin(), command.end());
  ProgramRun khard = RunProgram(arguments);
  EXPECT_EQ(khard.Status, 0) << khard.Err;
  std::vector<std::string> lines;
  std::istringstream in(khard.Out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The address and name of each line of a query's or khard's answer.
std::vector<std::string> QueryAnswers(const std::vector<std::string>& lines) {
  std::vector<std::string> answers;
  for (const std::string& line : lines)
    if (line.find('\t') != std::string::npos)
      answers.push_back(line.substr(0, line.find('\t', line.find('\t') + 1)));
  // Sorted so that two programs that list the same persons in different orders compare equal.
  // Duplicates stay and count.
  std::sort(answers.begin(), answers.end());
  return answers;
}

TEST_F(Tlrcard, KhardListsTheExportedCardsAsQueryAnswersThem) {
  ASSERT_EQ(
      Run({"import", (FixtureFolder / "grouped_3_0.vcf").string(),
           (FixtureFolder / "phone_2_1.vcf").string(), (FixtureFolder / "outlook.csv").string()})
          .Status,
      0);
  ProgramRun exported = Run({"export"});
  ASSERT_EQ(exported.Status, 0);
  const std::vector<std::string> khard =
      Khard(exported.Out, {"email", "--parsable", "--remove-first-line", ""});
  ProgramRun query = Run({"query", ""});
  ASSERT_EQ(query.Status, 0);
  EXPECT_EQ(QueryAnswers(khard), QueryAnswers(Lines(query.Out)));
  // Two empty answers would also be equal. The count shows that there was something to compare.
  EXPECT_EQ(QueryAnswers(Lines(query.Out)).size(), 3u);
}

// What the real exports became: python3-vobject reads every person of
// both versions as the directory holds it, and khard lists them all.
TEST_F(Tlrcard, ThePeersReadBackWhatTheCorpusBecame) {
  const fs::path corpus = TELLORA_CARD_CORPUS;
  std::vector<std::string> arguments = {"import"};
  // Takes whatever else lies in the folder, so a file added to the corpus is tested without a
  // change here. The iterator's order is unspecified, and nothing below may depend on it.
  for (const fs::directory_entry& entry : fs::directory_iterator(corpus))
    if (entry.path().extension() != ".md" && entry.path().filename() != "own-shift-jis.csv")
      arguments.push_back(entry.path().string());
  ProgramRun imported = Run(arguments);
  ASSERT_EQ(imported.Status, 0) << imported.Err;
  // This file goes in by a run of its own with its charset named. Without a name tlrcard tries
  // UTF-8 and Windows-1252, and it refuses bytes that are neither, as one of the BadImports cases
  // shows.
  imported =
      Run({"import", "--input-charset", "SHIFT_JIS", (corpus / "own-shift-jis.csv").string()});
  ASSERT_EQ(imported.Status, 0) << imported.Err;
  Directory sorted = Load();
  // Guards against a corpus folder that is nearly empty, with which the comparisons below would
  // pass and show little.
  ASSERT_GT(sorted.Count(), 40);
  SortByListKeys(sorted, true);
  for (const char* version : {"3.0", "4.0"}) {
    const ProgramRun exported = Run({"export", "--vcard-version", version});
    ASSERT_EQ(exported.Status, 0) << exported.Err;
    // No charset is asked for, so tlrcard chooses one from the file's bytes. The test takes the
    // choice from the message, since the expected texts have to be read by the same charset.
    const Charset charset = exported.Err.find("charset windows-1252") != std::string::npos
                                ? Charset::Windows1252
                                : Charset::Cp437;
    const std::vector<ContactText> read = PeerRead("vcard", Write("exported", exported.Out));
    ASSERT_EQ(read.size(), sorted.Persons().size()) << version;
    std::vector<std::string> notices;
    for (std::size_t i = 0; i < read.size(); ++i)
      EXPECT_EQ(read[i], PersonText(sorted.Persons()[i], charset, notices))
          << "vCard " << version << ", person " << i;
    // khard answers with a line for each card, so the number of lines is the number of persons it
    // could read.
    EXPECT_EQ(Khard(exported.Out, {"list", "--parsable"}).size(), sorted.Persons().size());
    EXPECT_EQ(QueryAnswers(Khard(exported.Out, {"email", "--parsable", "--remove-first-line", ""})),
              QueryAnswers(Lines(Run({"query", ""}).Out)));
  }
}

// An input that has to be refused, a piece of the message that has to say why, and the options
// that the case needs.
struct BadImport {
  std::string Input;
  std::string Said;
  std::vector<std::string> Options = {};
};

class BadImports : public Tlrcard, public ::testing::WithParamInterface<BadImport> {};

TEST_P(BadImports, LeaveTheDirectoryUntouchedAndSayWhere) {
  Save(DirectoryOf(tellora::testing::SampleDirectory()));
  const std::string before = ReadFile(folder_.File());
  // The sound file comes first, so its contacts have been read by the time the bad one fails. They
  // must not be added either.
  const fs::path good = FixtureFolder / "vcard_4_0.vcf";
  const fs::path bad = Write("bad.vcf", GetParam().Input);
  std::vector<std::string> arguments = {"import", good.string(), bad.string()};
  // The options go after the file names, so the cases also show that tlrcard takes them there.
  arguments.insert(arguments.end(), GetParam().Options.begin(), GetParam().Options.end());
  ProgramRun run = Run(arguments);
  EXPECT_EQ(run.Status, 1);
  EXPECT_NE(run.Err.find(GetParam().Said), std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find(", added 0, skipped 0, cut 0, kept aside 0; nothing imported\n"),
            std::string::npos)
      << run.Err;
  EXPECT_EQ(ReadFile(folder_.File()), before);
  EXPECT_FALSE(tellora::testing::NewFileLeftBeside(folder_.File()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadImports,
    ::testing::Values(
        BadImport{"Dear Ada,\nthank you.\n", "bad.vcf:1: neither a vCard nor a CSV"},
        BadImport{"Last Name\n\x81\x40\n", "bad.vcf:1: neither UTF-8 nor Windows-1252"},
        // --strict refuses whatever would not come in whole.
        BadImport{"BEGIN:VCARD\nVERSION:3.0\nNOTE:x\nEND:VCARD\n",
                  "bad.vcf:1: a card without a name, an e-mail address or a telephone",
                  {"--strict"}},
        BadImport{"Last Name,Notes\nByron,\"unclosed\n",
                  "bad.vcf:2 (Byron): line 2, a quoted field that is never closed",
                  {"--strict"}},
        BadImport{"BEGIN:VCARD\nFN:Ada\nPHOTO:x\nEND:VCARD\n",
                  "bad.vcf:1 (Ada): PHOTO has no place in a person",
                  {"--strict"}},
        BadImport{"BEGIN:VCARD\nFN:" + std::string(300, 'x') + "\nEND:VCARD\n",
                  "bad.vcf:1 (" + std::string(60, 'x') + "...): surname is 300 bytes",
                  {"--strict"}}),
    [](const auto& test) { return "case" + std::to_string(test.index); });

TEST_F(Tlrcard, AnImportWithoutRoomAddsNothingAndSaysHowManyWouldFit) {
  // With 1995 of 2000 places taken, 5 of the 10 cards would fit. The import is all or nothing, so
  // not even those 5 are added.
  Save(DirectoryOf(NumberedPersons(1995)));
  const std::string before = ReadFile(folder_.File());
  std::string cards;
  for (int i = 0; i < 10; ++i)
    cards += "BEGIN:VCARD\r\nFN:New " + std::to_string(i) + "\r\nEND:VCARD\r\n";
  ProgramRun run = Run({"import", "-"}, cards);
  EXPECT_EQ(run.Status, 1);
  EXPECT_NE(run.Err.find("holds 1995 of 2000 persons, so 5 of the 10 new contacts would fit"),
            std::string::npos)
      << run.Err;
  EXPECT_NE(run.Err.find("read 10, added 0, skipped 0, cut 0, kept aside 0; nothing imported"),
            std::string::npos);
  EXPECT_EQ(ReadFile(folder_.File()), before);
}

TEST_F(Tlrcard, ALongFieldIsCutListedAndTheWholeCardKeptAside) {
  // Both fields are over the limit of 255 bytes, the note by 45 and the address by 5, and the name
  // is short enough to stay whole.
  const std::string card = "BEGIN:VCARD\r\nN:Byron;Ada\r\nNOTE:" + std::string(300, 'n') +
                           "\r\nADR:;;" + std::string(260, 'a') + "\r\nEND:VCARD\r\n";
  // --cut, once needed, is still taken.
  for (std::vector<std::string> arguments : {std::vector<std::string>{"import", "-"},
                                             std::vector<std::string>{"import", "--cut", "-"}}) {
    // Without this the second pass would find the person of the first one in the file, and the
    // import would not count as one added.
    fs::remove(folder_.File());
    ProgramRun run = Run(arguments, card);
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Err.find("-:1 (Ada Byron): address cut from 260 to 255 bytes"),
              std::string::npos);
    EXPECT_NE(run.Err.find("-:1 (Ada Byron): comments: the notes cut from 300 to 255 bytes"),
              std::string::npos);
    // The counts are of cards and not of fields: two fields were cut, but in one card.
    EXPECT_NE(run.Err.find("read 1, added 1, skipped 0, cut 1, kept aside 1"), std::string::npos);
    EXPECT_EQ(Load()[0].Comments, std::string(255, 'n'));
    // The file kept aside holds the card byte for byte, long fields included, so what was cut can
    // still be found there.
    EXPECT_EQ(ReadFile(RescueNamedIn(run.Err, "kept aside whole, as vCards: ")), card);
  }
}

TEST_F(Tlrcard, ADryRunSaysWhatWouldBeAddedAndChangesNothing) {
  ProgramRun run = Run({"import", "--dry-run", (FixtureFolder / "phone_2_1.vcf").string()});
  ASSERT_EQ(run.Status, 0) << run.Err;
  // The numbers are the lines where the cards begin, 1 and 16. The literal is split before the "a"
  // of "María" because a hex escape takes in all hex digits that follow, and "a" is one.
  EXPECT_EQ(run.Out, "would add " + (FixtureFolder / "phone_2_1.vcf").string() +
                         ":1 (J\xC3\xBCrgen M\xC3\xBCller)\nwould add " +
                         (FixtureFolder / "phone_2_1.vcf").string() +
                         ":16 (Ana Mar\xC3\xAD"
                         "a G\xC3\xB3mez)\n");
  EXPECT_NE(run.Err.find("read 2, would add 2, skipped 0, cut 0, would keep aside 1"),
            std::string::npos);
  // There was no directory file before, and a dry run does not make an empty one.
  EXPECT_FALSE(fs::exists(folder_.File()));
}

TEST_F(Tlrcard, AReadOnlyFileIsNotReplacedAndWhatCameThroughAPipeIsRescued) {
  Save(DirectoryOf(NumberedPersons(3)));
  const std::string before = ReadFile(folder_.File());
  // The folder stays writable, so a rename over the file would still succeed. The refusal has to
  // come from tlrcard's own look at the file's permissions.
  fs::permissions(folder_.File(), fs::perms::owner_read | fs::perms::group_read);
  const std::string card = "BEGIN:VCARD\r\nFN:Ada Byron\r\nEND:VCARD\r\n";
  // Standard input from a file: the contacts stay in it, and nothing more
  // is written.
  ProgramRun run = Run({"import", "-"}, card);
  EXPECT_EQ(run.Status, 1);
  EXPECT_NE(run.Err.find("it is read only"), std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find("read 1, added 0, skipped 0, cut 0, kept aside 0; nothing imported\n"),
            std::string::npos);
  EXPECT_EQ(ReadFile(folder_.File()), before);
  // The directory file is alone in the folder, so the run left neither a rescue file nor an
  // unfinished new one.
  EXPECT_EQ(FilesIn(folder_.Path()), 1u);

  // Standard input from a pipe: the directory with the contacts is kept.
  Fifo pipe(inputs_ / "pipe");
  // Started directly and not through Run(), which would wait for the end of a program that is
  // itself waiting for the pipe.
  ProgramProcess tlrcard({TELLORA_TLRCARD, "--file", folder_.File().string(), "import", "-"},
                         {.Folder = folder_.Path(), .Input = pipe.Path()});
  // Send() needs the open descriptor, so a program that never came to read ends the test here.
  ASSERT_TRUE(pipe.WaitForReader());
  pipe.Send(card);
  EXPECT_EQ(tlrcard.Wait(), 1);
  const fs::path rescue = RescueNamedIn(tlrcard.Errors(), "is kept in ");
  ASSERT_FALSE(rescue.empty()) << tlrcard.Errors();
  EXPECT_EQ(rescue.parent_path(), folder_.Path());
  // The rescue file is a whole directory, the three persons of the file with the new one after
  // them, and can be loaded as such.
  std::vector<Person> kept = NumberedPersons(3);
  kept.push_back(tellora::testing::Named("Byron", "Ada"));
  EXPECT_EQ(DirectoryFile(rescue, LoadRules::TextMode).Load().Directory.Persons(), kept);
  EXPECT_EQ(ReadFile(folder_.File()), before);
}

TEST_F(Tlrcard, AnImportDoesNotReplaceAFileChangedSinceItWasRead) {
  Save(DirectoryOf(NumberedPersons(2)));
  // The input is a pipe, which tlrcard opens once it has read the file.
  Fifo pipe(inputs_ / "pipe");
  // The pipe is named as an input file, so tlrcard opens it by itself. That makes WaitForReader()
  // the sign that the directory has been read and may now be changed behind its back.
  ProgramProcess tlrcard(
      {TELLORA_TLRCARD, "--file", folder_.File().string(), "import", pipe.Path().string()},
      {.Folder = folder_.Path()});
  ASSERT_TRUE(pipe.WaitForReader());
  // Meanwhile tlrtext, ending, saves its own directory there.
  const std::string saved = FileImage(NumberedPersons(3));
  // Written under another name and then renamed over the file, so the change comes in one step and
  // tlrcard cannot meet a file that is half written.
  WriteFile(folder_ / "other", saved);
  fs::rename(folder_ / "other", folder_.File());
  pipe.Send("BEGIN:VCARD\r\nN:Byron;Ada\r\nEND:VCARD\r\n");
  EXPECT_EQ(tlrcard.Wait(), 1);
  const std::string messages = tlrcard.Errors();
  EXPECT_NE(messages.find("it was changed by another program since it was read"), std::string::npos)
      << messages;
  EXPECT_NE(messages.find("read 1, added 0, skipped 0, cut 0, kept aside 0; nothing imported\n"),
            std::string::npos);
  EXPECT_EQ(ReadFile(folder_.File()), saved);
  // What went through the pipe is gone from it: it is kept in a rescue file.
  const fs::path rescue = RescueNamedIn(messages, "is kept in ");
  ASSERT_FALSE(rescue.empty()) << messages;
  // The rescue holds the two persons that tlrcard had read and the new one, and not the three that
  // the other program saved in the meantime.
  std::vector<Person> kept = NumberedPersons(2);
  kept.push_back(tellora::testing::Named("Byron", "Ada"));
  EXPECT_EQ(DirectoryFile(rescue, LoadRules::TextMode).Load().Directory.Persons(), kept);
}

TEST_F(Tlrcard, ExportTellsTheCharsetAndEachByteItCouldNotWrite) {
  // ü and ç in Windows-1252, and one ü in code page 437.
  Save(DirectoryOf({tellora::testing::Named("M\xFCller", "Fran\xE7ois J\x81rgen")}));
  ProgramRun run = Run({"export", "--format", "csv"});
  // A byte that could not be written is told in the messages but does not make the export fail.
  ASSERT_EQ(run.Status, 0);
  EXPECT_NE(run.Err.find("charset windows-1252 (auto"), std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find("Fran\xC3\xA7ois J?rgen M\xC3\xBCller: first names: byte 0x81, which "
                         "windows-1252 has no character for, written as ?"),
            std::string::npos)
      << run.Err;
  EXPECT_NE(run.Out.find("\"M\xC3\xBCller\",\"Fran\xC3\xA7ois J?rgen\""), std::string::npos);

  // The same bytes by the other charset: 0xFC is ⁿ, 0xE7 is τ and 0x81 is ü. Now each byte has a
  // character, and the two names from Windows-1252 come out wrong, because a charset that is named
  // is taken without a look at the bytes.
  run = Run({"export", "--format", "csv", "--charset", "cp437"});
  EXPECT_NE(run.Err.find("charset cp437\n"), std::string::npos);
  EXPECT_NE(run.Out.find("\"M\xE2\x81\xBFller\",\"Fran\xCF\x84ois J\xC3\xBCrgen\""),
            std::string::npos);
}

TEST_F(Tlrcard, AnImportWhereTheFileDoesNotTellTakesTheCharsetThatHoldsTheNewCharacters) {
  // Plain ASCII reads the same in both charsets, so this file says nothing about which one it is
  // in.
  Save(DirectoryOf({tellora::testing::Named("Smith", "John")}));
  ProgramRun run =
      Run({"import", "-"},
          "Last Name,First Name,Notes\r\n\xC5\xA0koda,Ji\xC5\x99\xC3\xAD,5 \xE2\x82\xAC\r\n");
  ASSERT_EQ(run.Status, 0) << run.Err;
  // Windows-1252 has Š, í and €, while code page 437 has í alone of these. Neither has ř, so it
  // does not count for either side.
  EXPECT_NE(
      run.Err.find("charset windows-1252 (auto: it holds more of the new contacts' characters)"),
      std::string::npos)
      << run.Err;
  EXPECT_NE(run.Err.find("-:2 (Ji\xC5\x99\xC3\xAD \xC5\xA0koda): first names: \xC5\x99 (U+0159), "
                         "which windows-1252 has no byte for, written as r"),
            std::string::npos)
      << run.Err;
  // Windows-1252's euro sign is byte 128, a letter in code page 437: with
  // it, the file would read as code page 437 and its Š and í garbled.
  EXPECT_NE(run.Err.find("comments: \xE2\x82\xAC (U+20AC), written as ?, as its byte would make "
                         "the file's bytes read as cp437"),
            std::string::npos)
      << run.Err;
  const Directory directory = Load();
  ASSERT_EQ(directory.Count(), 2);
  // Š is byte 0x8A and í is 0xED in Windows-1252. ř became a plain r, and the euro sign a question
  // mark.
  EXPECT_EQ(directory[1].Surname, "\x8Akoda");
  EXPECT_EQ(directory[1].FirstNames, "Jir\xED");
  EXPECT_EQ(directory[1].Comments, "5 ?");
}

// Greek letters of code page 437 read as Latin letters in Windows-1252
// (α as à, π as ã): written as they are, they would make every later
// command read the file as Windows-1252, and "Núñez" come out as "N£¤ez".
TEST_F(Tlrcard, WhatAnImportWritesEveryLaterCommandReadsBackTheSame) {
  // The literal is split because the "e" after the last escape would be read as one more hex
  // digit.
  const std::string nunez =
      "N\xC3\xBA\xC3\xB1"
      "ez";
  // Some of these letters, such as Θ, ε and φ, have a byte in code page 437, while others, such as
  // ν and η, have none in either charset.
  const std::string greek = "\xCE\x98\xCE\xB5\xCE\xBF\xCF\x86\xCE\xAC\xCE\xBD\xCE\xB7\xCF\x82";
  const std::string moreGreek = "\xCE\xA3\xCF\x80\xCF\x8D\xCF\x81\xCE\xBF\xCF\x82";
  ProgramRun run = Run({"import", "-"}, "Last Name,First Name\r\n" + nunez + ",Ana\r\n" + greek +
                                            "," + moreGreek + "\r\n");
  ASSERT_EQ(run.Status, 0) << run.Err;
  ProgramRun exported = Run({"export", "--format", "csv"});
  ASSERT_EQ(exported.Status, 0) << exported.Err;
  // The charset is left to tlrcard again, so this passes only if the bytes that the import wrote
  // lead it back to code page 437.
  EXPECT_NE(exported.Out.find("\"" + nunez + "\",\"Ana\""), std::string::npos) << exported.Out;

  // The export comes back as it went, and a later import of Greek alone
  // does not turn the file over to the other charset.
  run = Run({"import", "-"}, exported.Out);
  // A person counts as already there when the text that comes back equals what the file holds, so
  // letters that were replaced on the way in must not change a second time.
  EXPECT_NE(run.Err.find("added 0, skipped 2"), std::string::npos) << run.Err;
  run = Run({"import", "-"}, "Last Name,First Name\r\n" + greek + "," + greek + "\r\n");
  ASSERT_EQ(run.Status, 0) << run.Err;
  // Both commands choose the charset from the file for themselves, and neither may be misled by
  // the Greek added last.
  for (const char* command : {"export", "list"}) {
    const ProgramRun later = Run({command});
    EXPECT_NE(later.Out.find(nunez), std::string::npos) << command << ": " << later.Out;
  }
}

TEST_F(Tlrcard, TelloraCharsetSetsTheCharsetUnlessTheCommandLineDoes) {
  Save(DirectoryOf({tellora::testing::Named("M\xFCller", "Ann")}));  // ü in Windows-1252
  // The variable alone decides here: byte 0xFC is read by code page 437 and comes out as ⁿ,
  // although the bytes speak for Windows-1252.
  ProgramRun run = Run({"export", "--format", "csv"}, "", "cp437");
  EXPECT_NE(run.Err.find("charset cp437\n"), std::string::npos) << run.Err;
  EXPECT_NE(run.Out.find("\"M\xE2\x81\xBFller\""), std::string::npos) << run.Out;  // ⁿ
  // `auto` on the command line also overrides the variable. It gives the choice back to the file's
  // bytes, and ü is right again.
  run = Run({"export", "--format", "csv", "--charset", "auto"}, "", "cp437");
  EXPECT_NE(run.Err.find("charset windows-1252 (auto"), std::string::npos) << run.Err;
  EXPECT_NE(run.Out.find("\"M\xC3\xBCller\""), std::string::npos) << run.Out;

  // A wrong value in the variable is a usage error with exit code 2, and the list is not started:
  // standard output stays empty although the file is there.
  run = Run({"list"}, "", "latin1");
  EXPECT_EQ(run.Status, 2);
  EXPECT_EQ(run.Err,
            "tlrcard: TELLORA_CHARSET names an unknown charset 'latin1' (cp437 or "
            "windows-1252)\nTry 'tlrcard --help' for more.\n");
  EXPECT_EQ(run.Out, "");
}

TEST_F(Tlrcard, AnImportWhereNothingTellsTheCharsetsApartTakesTheTextPrograms) {
  // é has a byte in both: 0x82 in code page 437, 0xE9 in Windows-1252.
  ProgramRun run = Run({"import", "-"}, "Last Name,First Name\r\nAndr\xC3\xA9,Ren\xC3\xA9\r\n");
  ASSERT_EQ(run.Status, 0) << run.Err;
  // There is no file yet, and both charsets hold all the characters of the contact. The tie goes
  // to code page 437, so é is stored as 0x82.
  EXPECT_NE(run.Err.find("charset cp437 (auto: nothing tells the two apart"), std::string::npos)
      << run.Err;
  EXPECT_EQ(Load()[0].Surname, "Andr\x82");
}

TEST_F(Tlrcard, AnInputThatCannotBeReadStopsTheImport) {
  // A folder can be opened like a file, but reading from it fails, so this is an input whose error
  // comes at the read and not at the open.
  fs::create_directory(folder_ / "folder.vcf");
  ProgramRun run = Run(
      {"import", (FixtureFolder / "phone_2_1.vcf").string(), (folder_ / "folder.vcf").string()});
  EXPECT_EQ(run.Status, 1);
  EXPECT_NE(run.Err.find("folder.vcf: cannot be read (Is a directory); nothing imported"),
            std::string::npos)
      << run.Err;
  // The first input was sound, yet its contacts are not written either, and no file is made.
  EXPECT_FALSE(fs::exists(folder_.File()));
}

TEST_F(Tlrcard, ListsAndAnswersQueriesInSurnameOrderWithoutRegardToCase) {
  Person ada = tellora::testing::Named("Byron", "Ada");
  ada.EMail = "ADA@ENGINE.ORG";
  ada.Phone = "(020) 7946-0018";
  Person jurgen = tellora::testing::Named("M\x9Aller", "J\x81rgen");  // code page 437
  jurgen.EMail = "JM@EXAMPLE.DE";
  Person alan = tellora::testing::Named("Turing", "Alan");
  // Saved out of order, so the order below is the work of `list` and not of the file.
  Save(DirectoryOf({alan, jurgen, ada}));

  ProgramRun run = Run({"list"});
  ASSERT_EQ(run.Status, 0);
  // The four columns are surname, first names, telephone and e-mail address. An empty one keeps
  // its tab, so Jürgen, who has no telephone, has two tabs in a row.
  EXPECT_EQ(run.Out,
            "Byron\tAda\t(020) 7946-0018\tADA@ENGINE.ORG\n"
            "M\xC3\x9Cller\tJ\xC3\xBCrgen\t\tJM@EXAMPLE.DE\n"
            "Turing\tAlan\t\t\n");
  // The search ignores case beyond ASCII as well: ü finds the Ü that the file holds as byte 0x9A.
  EXPECT_EQ(Run({"list", "m\xC3\xBCLL"}).Out, "M\xC3\x9Cller\tJ\xC3\xBCrgen\t\tJM@EXAMPLE.DE\n");

  run = Run({"query", "engine"});
  EXPECT_EQ(run.Status, 0);
  // Exact, because other programs read this: a heading line, then address, name and telephone with
  // tabs between them.
  EXPECT_EQ(run.Out,
            "Tellora: 1 person matches 'engine'\nADA@ENGINE.ORG\tAda Byron\t(020) 7946-0018\n");
  EXPECT_EQ(run.Err, "");
  run = Run({"query", "turing"});  // found, but without an e-mail address
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Out, "Tellora: no person with an e-mail address matches 'turing'\n");
  // The line feed, the tab and the escape character each become a question mark. The answer stays
  // one line without tabs, so the words searched for cannot look like a person found.
  run = Run({"query", "a\nevil@example.org\tEvil\x1B[2J"});
  EXPECT_EQ(run.Out,
            "Tellora: no person with an e-mail address matches 'a?evil@example.org?Evil?[2J'\n");
}

TEST_F(Tlrcard, AMissingFileIsToldAndAnImportMakesIt) {
  ProgramRun run = Run({"query", "x"});
  EXPECT_EQ(run.Status, 1);
  // rfind() from position 0 asks whether the text starts with the prefix. A query tells its
  // failure on standard output, in the place of the heading, and writes nothing to standard error.
  EXPECT_EQ(run.Out.rfind("Tellora: ", 0), 0u);
  EXPECT_NE(run.Out.find("no such directory file"), std::string::npos);
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(Run({"export"}).Status, 1);
  run = Run({"import", "-"}, "Last Name,First Name\r\nByron,Ada\r\n");
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(Load().Persons(), std::vector<Person>{tellora::testing::Named("Byron", "Ada")});
}

TEST_F(Tlrcard, FindsTheFileThroughTellora_FileAndTheCurrentFolder) {
  Save(DirectoryOf({tellora::testing::Named("Byron", "Ada")}));
  // RunProgram() is called directly, because Run() passes --file and the other ways to the file
  // would not be tried.
  ProgramRun run = RunProgram({TELLORA_TLRCARD, "list"},
                              {.Environment = {{"TELLORA_FILE", folder_.File().string()}}});
  EXPECT_EQ(run.Out, "Byron\tAda\t\t\n");
  // Without the variable tlrcard looks in the current folder, so TemporaryFolder::File() has to
  // keep the name that tlrcard expects there.
  run = RunProgram({TELLORA_TLRCARD, "list"},
                   {.Folder = folder_.Path(), .Environment = {{"TELLORA_FILE", std::nullopt}}});
  EXPECT_EQ(run.Out, "Byron\tAda\t\t\n");
}

TEST_F(Tlrcard, HelpVersionAndUsage) {
  // An empty folder of its own: the help names the file that would be used from here, whether or
  // not it exists.
  TemporaryFolder current;
  ProgramRun run =
      RunProgram({TELLORA_TLRCARD, "--help"},
                 {.Folder = current.Path(), .Environment = {{"TELLORA_FILE", std::nullopt}}});
  EXPECT_EQ(run.Status, 0);
  for (const char* section : {"NAME\n", "SYNOPSIS\n", "DESCRIPTION\n", "OPTIONS\n", "EXIT STATUS\n",
                              "ENVIRONMENT\n", "EXAMPLES\n"})
    EXPECT_NE(run.Out.find(section), std::string::npos) << section;
  EXPECT_NE(run.Out.find("Started now, it would use " + current.File().string()),
            std::string::npos);
  run = RunProgram({TELLORA_TLRCARD, "--version"});
  // The first line alone is compared, so what follows it may change freely.
  EXPECT_EQ(run.Out.substr(0, run.Out.find('\n')), std::string("tlrcard (Tellora) ") + Version);
  run = RunProgram({TELLORA_TLRCARD, "export", "--format", "ldif"});
  // A mistake on the command line gives 2, while a command that was understood but failed gives 1.
  EXPECT_EQ(run.Status, 2);
  EXPECT_EQ(run.Err, "tlrcard: unknown format 'ldif'\nTry 'tlrcard --help' for more.\n");
  EXPECT_EQ(run.Out, "");
}

// Inputs of about 32 MB of the shapes that cost most: many cards, a card
// of one large photo or note, a spreadsheet's mostly empty columns, and
// a CSV in Windows-1252.
struct LargeInput {
  std::string Name;
  std::string Start;
  std::string Repeated;
  std::string End;

  // Googletest calls this to print a parameter. Without it a failure would show the raw bytes of
  // the struct.
  friend void PrintTo(const LargeInput& input, std::ostream* out) { *out << input.Name; }
};

class LargeInputs : public Tlrcard, public ::testing::WithParamInterface<LargeInput> {};

// The peak of resident memory of a program run, in bytes, and its status.
std::pair<long, int> PeakOf(const std::vector<std::string>& command) {
  // Forks and executes by hand because wait4() gives the resource use of this one child, where
  // getrusage() would mix in the other children of the test process.
  const pid_t child = ::fork();
  if (child == 0) {
    std::vector<char*> arguments;
    for (const std::string& argument : command)
      arguments.push_back(const_cast<char*>(argument.c_str()));
    // execv() needs a null pointer after the last argument. It does not search PATH, so the
    // command has to start with a full path. If it fails, the child ends with 127, which the test
    // does not accept.
    arguments.push_back(nullptr);
    const int quiet = ::open("/dev/null", O_WRONLY);
    ::dup2(quiet, STDOUT_FILENO);
    ::dup2(quiet, STDERR_FILENO);
    ::execv(arguments[0], arguments.data());
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage {};
  ::wait4(child, &status, 0, &usage);
  // Linux gives ru_maxrss in units of 1024 bytes. A child that a signal ended has no exit code and
  // gives -1.
  return {usage.ru_maxrss * 1024, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

TEST_P(LargeInputs, TakeAtMostThreeTimesTheirSizeAndTwentyMegabytes) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's shadow and quarantine outweigh the program's own memory";
#endif
  // 32 << 20 is 33554432 bytes. The loop stops at the first size not below it, so an input goes
  // over by less than one repetition, and then End is added.
  constexpr std::size_t Size = 32 << 20;
  std::string bytes = GetParam().Start;
  bytes.reserve(Size + GetParam().End.size());
  while (bytes.size() < Size) bytes += GetParam().Repeated;
  bytes += GetParam().End;
  const fs::path input = Write("large", bytes);
  bytes = std::string();
  const auto [peak, status] =
      PeakOf({TELLORA_TLRCARD, "--file", folder_.File().string(), "import", input.string()});
  // Done, or refused for holding more contacts than an import reads.
  EXPECT_TRUE(status == ExitDone || status == ExitFailed) << status;
  // Taken from the real size of the file: an input of 32 MiB may use 3 * 32 + 20 = 116 MiB.
  const long budget = 3 * static_cast<long>(fs::file_size(input)) + (20l << 20);
  EXPECT_LE(peak, budget) << (peak >> 20) << " MiB at its peak, " << (budget >> 20)
                          << " MiB allowed";
}

// 600 base64 characters, which stand for 450 bytes, on one line that is not folded.
const std::string PhotoLine = "PHOTO;ENCODING=b;TYPE=JPEG:" + std::string(600, 'A') + "\r\n";

// The repeated parts of the photo and the note end in a line break and a space, which folds the
// line, so the whole input stays one property of one card. MostlyEmptyColumns has 90 * 4 = 360
// commas after the two names, so a row is 375 bytes and the file has about 89000 of them.
// Windows1252 holds ü and ß as the single bytes 0xFC and 0xDF, which are not valid UTF-8 there.
INSTANTIATE_TEST_SUITE_P(
    Shapes, LargeInputs,
    ::testing::Values(
        LargeInput{"ManyCards", "",
                   "BEGIN:VCARD\r\nVERSION:3.0\r\nN:M\xC3\xBCller;J\xC3\xBCrgen;;;\r\n"
                   "TEL;TYPE=CELL:+49 171 2345678\r\nTEL;TYPE=FAX:+49 30 1234567\r\n"
                   "NOTE:" +
                       std::string(300, 'n') + "\r\n" + PhotoLine + "END:VCARD\r\n",
                   ""},
        LargeInput{"OneLargePhoto",
                   "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ada Byron\r\nPHOTO;ENCODING=b:",
                   std::string(74, 'A') + "\r\n ", "A\r\nEND:VCARD\r\n"},
        LargeInput{"OneLargeNote", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ada Byron\r\nNOTE:",
                   "a line\\nand an\\, escape\\; or two and \xC5\x82 to fold\r\n ",
                   "x\r\nEND:VCARD\r\n"},
        LargeInput{"MostlyEmptyColumns",
                   "\"First Name\",\"Last Name\"" + std::string(90 * 4, ',') + "\r\n",
                   "\"Ada\",\"Byron\"" + std::string(90 * 4, ',') + "\r\n", ""},
        LargeInput{"Windows1252", "Last Name;First Name;Notes\r\n",
                   "M\xFCller;J\xFCrgen;Stra\xDF"
                   "e und Gr\xFC\xDF"
                   "e\r\n",
                   ""}),
    [](const auto& test) { return test.param.Name; });

}  // namespace
}  // namespace tellora::interchange
