/*
 * Checks the command line in two stages: the arguments are first read into a CommandLine, which is
 * then turned into the text and exit code to end with, or into nothing when the program is to run.
 * A table of cases covers the reading, each row giving the arguments and the request, file and
 * mistake expected from them. Further tests read several lines in one process and compare the
 * answers' text. The charset variable also affects reading, so the table's fixture clears it
 * first.
 */
#include "core/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/charset_setting.h"
#include "core/version.h"
#include "tests/support/test_files.h"

namespace tellora {
namespace {

// Mistake is compared in every row, so an empty text also asserts that nothing was complained of.
struct CommandLineCase {
  std::vector<std::string> Arguments;  // after the program's name
  Request Asked;
  std::optional<std::string> File;
  std::string Mistake;
};

std::ostream& operator<<(std::ostream& out, const CommandLineCase& c) {
  out << "tlrtext";
  for (const std::string& argument : c.Arguments) out << " '" << argument << "'";
  return out;
}

CommandLine Read(std::vector<std::string> arguments) {
  std::vector<char*> argv{const_cast<char*>("tlrtext")};
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  return ReadCommandLine(static_cast<int>(argv.size()) - 1, argv.data());
}

// The member is built before each test body runs, so a charset set in the tester's own environment
// cannot turn a row into a mistake.
class ReadCommandLineTest : public ::testing::TestWithParam<CommandLineCase> {
  testing::ScopedVariable charset_{CharsetVariable, std::nullopt};
};

TEST_P(ReadCommandLineTest, TellsWhatIsAsked) {
  const CommandLineCase& c = GetParam();
  CommandLine line = Read(c.Arguments);
  EXPECT_EQ(line.Asked, c.Asked);
  EXPECT_EQ(line.File, c.File);
  EXPECT_EQ(line.Mistake, c.Mistake);
}

// The first request or mistake ends the reading: "--help" hides a later "--bogus", but not the
// other way round. A file read before it is kept. "--" makes "-book.dat" a file name, and a lone
// "-" is one as well. Of "-xy" only the first letter is reported.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadCommandLineTest,
    ::testing::Values(
        CommandLineCase{{}, Request::Run, std::nullopt, ""},
        CommandLineCase{{"book.dat"}, Request::Run, "book.dat", ""},
        CommandLineCase{{"--", "-book.dat"}, Request::Run, "-book.dat", ""},
        CommandLineCase{{"-"}, Request::Run, "-", ""},
        CommandLineCase{{"--help"}, Request::Help, std::nullopt, ""},
        CommandLineCase{{"--he"}, Request::Help, std::nullopt, ""},
        CommandLineCase{{"book.dat", "--help"}, Request::Help, "book.dat", ""},
        CommandLineCase{{"--help", "--bogus"}, Request::Help, std::nullopt, ""},
        CommandLineCase{{"--version", "--help"}, Request::Version, std::nullopt, ""},
        CommandLineCase{{"--v"}, Request::Version, std::nullopt, ""},
        CommandLineCase{
            {"--bogus", "--help"}, Request::Mistake, std::nullopt, "unrecognised option '--bogus'"},
        CommandLineCase{{"-h"}, Request::Mistake, std::nullopt, "unrecognised option '-h'"},
        CommandLineCase{{"-xy"}, Request::Mistake, std::nullopt, "unrecognised option '-x'"},
        CommandLineCase{{"--help=all"},
                        Request::Mistake,
                        std::nullopt,
                        "option '--help=all' takes no argument"},
        CommandLineCase{
            {"a.dat", "b.dat"}, Request::Mistake, std::nullopt, "more than one file: 'b.dat'"},
        CommandLineCase{{""}, Request::Mistake, std::nullopt, "the file name is empty"}));

// The same process may read a second command line; nothing of the first
// carries over.
TEST(ReadCommandLine, StartsAfreshEachTime) {
  // Each line has its one argument in the same place. A reading position kept from this call would
  // pass over "a.dat" in the next and leave File empty.
  EXPECT_EQ(Read({"--bogus"}).Asked, Request::Mistake);
  EXPECT_EQ(Read({"a.dat"}).File, "a.dat");
  EXPECT_EQ(Read({"--help"}).Asked, Request::Help);
  EXPECT_EQ(Read({}).Asked, Request::Run);
}

TEST(AnswerCommandLine, GivesHelpAndVersionOnStandardOutputAndMistakesWithCodeTwo) {
  // No answer means that there is nothing to print and the program goes on to run.
  EXPECT_FALSE(AnswerCommandLine({}, Program::Windowed, "Keys.\n", "/data/TLRCARD.DAT"));

  std::optional<CommandLineAnswer> help =
      AnswerCommandLine(Read({"--help"}), Program::Windowed, "Keys.\n", "/data/TLRCARD.DAT");
  ASSERT_TRUE(help);
  EXPECT_EQ(help->ExitCode, 0);
  // The text handed in already ends its line, so the newline added after it makes the blank line
  // before the rule.
  EXPECT_EQ(help->Text, "Usage: tlrgui [--help | --version] [--charset NAME] [FILE]\nKeys.\n\n" +
                            std::string(DirectoryRule(Program::Windowed)) +
                            "Started now, it would use /data/TLRCARD.DAT\n");

  std::optional<CommandLineAnswer> version =
      AnswerCommandLine(Read({"--version"}), Program::Windowed, "", "");
  ASSERT_TRUE(version);
  EXPECT_EQ(version->ExitCode, 0);
  // Only the first line is compared, so what follows the version may change freely.
  EXPECT_EQ(version->Text.substr(0, version->Text.find('\n')),
            std::string("tlrgui (Tellora) ") + Version);

  std::optional<CommandLineAnswer> mistake =
      AnswerCommandLine(Read({"-q"}), Program::Windowed, "", "");
  ASSERT_TRUE(mistake);
  EXPECT_EQ(mistake->ExitCode, 2);
  // The name comes from the Program argument and not from argv, where Read() put "tlrtext".
  EXPECT_EQ(mistake->Text,
            "tlrgui: unrecognised option '-q'\n"
            "Usage: tlrgui [--help | --version] [--charset NAME] [FILE]\n"
            "Try 'tlrgui --help' for more.\n");
}

}  // namespace
}  // namespace tellora
