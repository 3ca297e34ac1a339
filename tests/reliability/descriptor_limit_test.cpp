// A limit on the files a program may hold open (`ulimit -n`) so low that
// its save runs out of them at one step or another: the save fails there,
// says that the system ran short, and blames no other program; the file
// holds the old persons or the new ones, whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/reliability/reliability_support.h"
#include "tests/support/program_process.h"

namespace tellora::reliability {
namespace {

TEST(ADescriptorLimit, FailsAnImportWithTheSystemsCauseAndTheFileWhole) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers' own checks need descriptors (a pipe to probe memory), so they "
                  "fail first";
#endif
  const std::string oldBytes = testing::FileImage({testing::Named("Turing", "Alan")});
  int failed = 0;
  for (int most = 3; most <= 12; ++most) {
    SCOPED_TRACE("ulimit -n " + std::to_string(most));
    TemporaryFolder folder;
    WriteFile(folder.File(), oldBytes);
    WriteFile(folder / "card.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Byron;Ada;;;\r\nEND:VCARD\r\n");
    // The file in the current folder, as the programs find it by default:
    // the fewest descriptors on the way to it.
    testing::ProgramProcess import({"/bin/sh", "-c", "ulimit -n $1 && exec \"$0\" import card.vcf",
                                    TELLORA_TLRCARD, std::to_string(most)},
                                   {folder.Path(), {{"TELLORA_FILE", "TLRCARD.DAT"}}});
    const std::optional<int> code = import.Wait();
    if (code == 127) continue;  // too few for the loader to start the program
    ASSERT_TRUE(code == 0 || code == 1) << import.Errors();
    EXPECT_EQ(import.Errors().find("changed by another program"), std::string::npos)
        << import.Errors();
    const std::string bytes = ReadFile(folder.File());
    if (code == 1) {
      ++failed;
      EXPECT_NE(import.Errors().find("Too many open files"), std::string::npos) << import.Errors();
      EXPECT_EQ(bytes, oldBytes);
    } else {
      std::vector<Person> persons = ParseDirectory(bytes, LoadRules::TextMode).Persons();
      std::sort(persons.begin(), persons.end(),
                [](const Person& one, const Person& other) { return one.Surname < other.Surname; });
      EXPECT_EQ(persons, (std::vector<Person>{testing::Named("Byron", "Ada"),
                                              testing::Named("Turing", "Alan")}));
    }
    EXPECT_FALSE(NewFileLeftBeside(folder.File()));
  }
  EXPECT_GT(failed, 0) << "no limit was low enough";
}

}  // namespace
}  // namespace tellora::reliability
