// The real tlrtext's options, answered with no terminal at all and with no
// file touched.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/version.h"
#include "tests/support/program_process.h"
#include "tests/support/test_files.h"

namespace tellora::textmode {
namespace {

namespace fs = std::filesystem;
using tellora::testing::AnswerCase;
using tellora::testing::ProgramProcess;
using tellora::testing::TemporaryFolder;

class TlrtextOptionTest : public ::testing::TestWithParam<AnswerCase> {};

// Standard input is not a terminal: a program that went on to run would
// say it runs only in a terminal, with exit code 1.
TEST_P(TlrtextOptionTest, AnswersWithoutATerminalAndTouchesNoFile) {
  const AnswerCase& c = GetParam();
  // New for each case, so that one file left in it by the program is enough to fail the emptiness
  // check at the end.
  TemporaryFolder current;
  std::vector<std::string> command{TELLORA_TLRTEXT};
  command.insert(command.end(), c.Arguments.begin(), c.Arguments.end());
  ProgramProcess program(command,
                         {.Folder = current.Path(),
                          .Environment = {{"TERM", std::nullopt}, {"TELLORA_FILE", std::nullopt}}});
  EXPECT_EQ(program.Wait(), c.ExitCode);
  std::string text = c.OnStandardOutput ? program.Output() : program.Errors();
  // Only the first line is compared, as the help goes on after it; without a newline find() gives
  // npos and substr() takes the whole text.
  EXPECT_EQ(text.substr(0, text.find('\n')), c.FirstLine) << text;
  EXPECT_EQ(c.OnStandardOutput ? program.Errors() : program.Output(), "");
  EXPECT_TRUE(fs::is_empty(current.Path()));
}

// Exit codes: 0 for an answer on standard output, 2 for a command line the program rejects, 1 for
// a valid one that finds no terminal, the last two told on standard error. HelpAfterAFile shows
// that --help counts after a file name too.
INSTANTIATE_TEST_SUITE_P(
    Options, TlrtextOptionTest,
    ::testing::Values(
        AnswerCase{"Help",
                   {"--help"},
                   0,
                   true,
                   "Usage: tlrtext [--help | --version] [--charset NAME] [FILE]"},
        AnswerCase{"HelpAfterAFile",
                   {"book.dat", "--help"},
                   0,
                   true,
                   "Usage: tlrtext [--help | --version] [--charset NAME] [FILE]"},
        AnswerCase{"Version", {"--version"}, 0, true, std::string("tlrtext (Tellora) ") + Version},
        AnswerCase{"UnknownOption", {"-x"}, 2, false, "tlrtext: unrecognised option '-x'"},
        AnswerCase{
            "TwoFiles", {"a.dat", "b.dat"}, 2, false, "tlrtext: more than one file: 'b.dat'"},
        AnswerCase{"NoTerminal", {"book.dat"}, 1, false, "tlrtext: runs only in a terminal"}),
    [](const auto& test) { return std::string(test.param.Name); });

// The order of precedence, one start each: with neither variable nor argument the folder's own
// file, then TELLORA_FILE over that, then a file argument over the variable, with mine.dat taken
// relative to the folder the program runs in.
TEST(TlrtextHelp, NamesTheFileThisStartWouldUse) {
  TemporaryFolder current;
  for (const auto& [variable, argument, file] :
       {std::tuple<std::optional<std::string>, std::string, fs::path>{std::nullopt, "--help",
                                                                      current.File()},
        {"/srv/named.dat", "--help", "/srv/named.dat"},
        {"/srv/named.dat", "mine.dat", current / "mine.dat"}}) {
    std::vector<std::string> command{TELLORA_TLRTEXT, "--help"};
    // An argument of --help in the table stands for no file, as the command already has that
    // option.
    if (argument != "--help") command.push_back(argument);
    ProgramProcess program(command,
                           {.Folder = current.Path(), .Environment = {{"TELLORA_FILE", variable}}});
    EXPECT_EQ(program.Wait(), 0);
    // The newline ends the match, so that a longer path beginning with the expected one does not
    // pass.
    EXPECT_NE(program.Output().find("Started now, it would use " + file.string() + "\n"),
              std::string::npos)
        << program.Output();
  }
}

}  // namespace
}  // namespace tellora::textmode
