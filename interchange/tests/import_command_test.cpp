// tlrcard import in this process, on real files and pipes: what it says,
// what it saves, keeps aside and rescues, and its exit status.

#include "interchange/import_command.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>

#include "core/directory_file.h"
#include "interchange/commands.h"
#include "tests/support/test_files.h"
#include "tests/support/test_persons.h"

namespace tellora::interchange {
namespace {

namespace fs = std::filesystem;
using tellora::testing::FileImage;
using tellora::testing::Named;
using tellora::testing::ReadFile;
using tellora::testing::RescueNamedIn;
using tellora::testing::TemporaryFolder;
using tellora::testing::WriteFile;

struct ImportRun {
  int Status = -1;
  std::string Out;
  std::string Messages;
};

// Gtest builds the fixture anew for each test, so no test sees the files of another.
class ImportCommand : public ::testing::Test {
 protected:
  // Runs one import with its two streams caught apart. The command line and the DirectoryFile must
  // name the same file. The DirectoryFile is new on each call, so a run knows only what is on
  // disk.
  ImportRun Import(const std::vector<std::string>& inputs) {
    CardCommandLine line;
    line.Command = Command::Import;
    line.File = folder_.File().string();
    line.Operands = inputs;
    std::ostringstream out;
    std::ostringstream messages;
    DirectoryFile file(folder_.File(), LoadRules::TextMode);
    const int status = RunImport(line, file, out, messages);
    return {status, out.str(), messages.str()};
  }
  // The input lies in the directory file's own folder, so it counts wherever a test counts the
  // files there.
  fs::path Input(const std::string& name, const std::string& bytes) {
    WriteFile(folder_ / name, bytes);
    return folder_ / name;
  }
  // Reads through a DirectoryFile of its own, so a test sees what reached the disk. It serves for
  // a rescue as well, which is a directory file too.
  Directory Load(const fs::path& path) {
    return DirectoryFile(path, LoadRules::TextMode).Load().Directory;
  }

  TemporaryFolder folder_;
};

// A pipe that holds the bytes and is closed after them, given as a
// shell's <(...) gives one: a name under /dev/fd.
class FilledPipe {
 public:
  explicit FilledPipe(const std::string& bytes) {
    int ends[2];
    EXPECT_EQ(::pipe(ends), 0);
    reader_ = ends[0];
    // Nothing reads yet, so the bytes must fit in the pipe's buffer or this write would wait
    // forever. The writing end is closed next, or the import would never come to the end of its
    // input.
    EXPECT_EQ(::write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(ends[1]);
  }
  ~FilledPipe() { ::close(reader_); }
  // A copy would close the same descriptor a second time.
  FilledPipe(const FilledPipe&) = delete;
  FilledPipe& operator=(const FilledPipe&) = delete;

  // The name leads to the pipe only while the descriptor is open, so the FilledPipe must outlive
  // the import that reads it.
  std::string Name() const { return "/dev/fd/" + std::to_string(reader_); }

 private:
  int reader_ = -1;
};

constexpr std::string_view Ada = "BEGIN:VCARD\r\nFN:Ada Byron\r\nEND:VCARD\r\n";

TEST_F(ImportCommand, WhatCameThroughAPipeIsRescuedWhenTheSaveFails) {
  WriteFile(folder_.File(), FileImage({Named("Turing", "Alan")}));
  fs::permissions(folder_.File(), fs::perms::owner_read);  // refused even by root
  const std::string before = ReadFile(folder_.File());
  // What is read from a pipe is gone from it, so a failed save would lose the card for good. That
  // is why this case has a rescue and a plain file has none.
  const FilledPipe pipe{std::string(Ada)};
  const ImportRun run = Import({pipe.Name()});
  EXPECT_EQ(run.Status, ExitFailed);
  EXPECT_EQ(ReadFile(folder_.File()), before);
  const fs::path rescue = RescueNamedIn(run.Messages, "is kept in ");
  ASSERT_FALSE(rescue.empty()) << run.Messages;
  // The rescue holds the whole merged directory, the person who was there first and then the new
  // one, not just the imported card.
  EXPECT_EQ(Load(rescue).Persons(),
            (std::vector<Person>{Named("Turing", "Alan"), Named("Byron", "Ada")}));
}

TEST_F(ImportCommand, WhatAFileHoldsIsNotRescuedWhenTheSaveFails) {
  WriteFile(folder_.File(), FileImage({Named("Turing", "Alan")}));
  fs::permissions(folder_.File(), fs::perms::owner_read);
  const ImportRun run = Import({Input("ada.vcf", std::string(Ada)).string()});
  EXPECT_EQ(run.Status, ExitFailed);
  EXPECT_EQ(run.Messages.find("is kept in"), std::string::npos) << run.Messages;
  // The two are the directory file and ada.vcf, so the failed save left no rescue and no
  // half-written file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_.Path()), fs::directory_iterator()), 2);
}

// A parameter that would retitle a terminal, or clear it, reaches the
// terminal as question marks.
TEST_F(ImportCommand, NoMessageCarriesAControlCharacterOfTheInput) {
  // Escape sequences sit in the name, in a parameter's value and in a property's name, and the
  // file's own name below holds one as well.
  const std::string card =
      "BEGIN:VCARD\r\nFN:Ada\x1B[2J Byron\r\nNOTE;CHARSET=\"\x1B]2;owned\x07\":x\r\n"
      "X-\x1B[31m:y\r\nEND:VCARD\r\n";
  const ImportRun run = Import({Input("evil\x1B[2J.vcf", card).string()});
  EXPECT_EQ(run.Status, ExitDone) << run.Messages;
  EXPECT_NE(run.Messages.find("NOTE, not in its charset ?]2;owned?"), std::string::npos)
      << run.Messages;
  // The cast matters where char is signed: a byte of 0x80 or more would be negative there and pass
  // for a control character.
  EXPECT_TRUE(std::none_of(run.Messages.begin(), run.Messages.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 && c != '\n';
  }));
}

TEST_F(ImportCommand, InputsThatHoldNoContactImportNothingAndKeepTheirCardsAside) {
  const ImportRun run =
      Import({Input("notes.vcf", "BEGIN:VCARD\r\nNOTE:a note\r\nEND:VCARD\r\n").string()});
  // The card was read without trouble, but a run that adds no one still ends as failed.
  EXPECT_EQ(run.Status, ExitFailed);
  EXPECT_NE(run.Messages.find("notes.vcf:1: a card without a name, an e-mail address or a "
                              "telephone, skipped and kept aside"),
            std::string::npos)
      << run.Messages;
  EXPECT_NE(run.Messages.find("read 1, added 0, skipped 1, cut 0, kept aside 1; nothing imported"),
            std::string::npos)
      << run.Messages;
  // The card is kept byte for byte as it came in, with no VERSION or name added to it.
  EXPECT_EQ(ReadFile(RescueNamedIn(run.Messages, "kept aside whole, as vCards: ")),
            "BEGIN:VCARD\r\nNOTE:a note\r\nEND:VCARD\r\n");
}

}  // namespace
}  // namespace tellora::interchange
