// The charset a program reads and writes the file in: --charset, else
// TELLORA_CHARSET, else the program's own.

#include "core/charset_setting.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/command_line.h"
#include "tests/support/test_files.h"

namespace tellora {
namespace {

using testing::ScopedVariable;

// The arguments are taken by value so that data() gives writable characters that live until the
// reading is done. The closing null is in argv but not in the count: {"--charset", "cp437"} makes
// four entries and a count of 3.
CommandLine Read(std::vector<std::string> arguments) {
  std::vector<char*> argv{const_cast<char*>("tlrgui")};
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  return ReadCommandLine(static_cast<int>(argv.size()) - 1, argv.data());
}

// One row serves both programs: the same command line is resolved twice, with a different fallback
// each time.
struct SettingCase {
  std::vector<std::string> Arguments;
  std::optional<std::string> Variable;  // TELLORA_CHARSET, nothing: unset
  FileCharset TextProgram;              // what each program then uses
  FileCharset WindowedProgram;
};

// GoogleTest prints a failing row with this. "(unset)" keeps a missing variable apart from one
// that is set but empty.
std::ostream& operator<<(std::ostream& out, const SettingCase& c) {
  out << "TELLORA_CHARSET=" << c.Variable.value_or("(unset)");
  for (const std::string& argument : c.Arguments) out << " '" << argument << "'";
  return out;
}

class ProgramCharsetTest : public ::testing::TestWithParam<SettingCase> {};

// The variable has to be set before Read(), because reading the command line already checks it. A
// mistaken line ends the test here and shows its text, before any charset is compared.
TEST_P(ProgramCharsetTest, IsTheOptionsElseTheVariablesElseTheProgramsOwn) {
  ScopedVariable variable(CharsetVariable, GetParam().Variable);
  const CommandLine line = Read(GetParam().Arguments);
  ASSERT_EQ(line.Asked, Request::Run) << line.Mistake;
  EXPECT_EQ(ProgramCharset(line, TextProgramCharset), GetParam().TextProgram);
  EXPECT_EQ(ProgramCharset(line, WindowedProgramCharset), GetParam().WindowedProgram);
}

constexpr FileCharset Cp437 = FileCharset::Cp437;
constexpr FileCharset Windows1252 = FileCharset::Windows1252;

// The two programs differ only in the first two rows, where neither option nor variable decides.
// The option may be shortened, as in "--ch", and may follow the file name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramCharsetTest,
    ::testing::Values(SettingCase{{}, std::nullopt, Cp437, Windows1252},
                      SettingCase{{}, "", Cp437, Windows1252},  // set but empty: not set
                      SettingCase{{}, "cp437", Cp437, Cp437},
                      SettingCase{{}, "windows-1252", Windows1252, Windows1252},
                      SettingCase{{"--charset", "cp437"}, std::nullopt, Cp437, Cp437},
                      SettingCase{
                          {"--charset=windows-1252", "a.dat"}, "cp437", Windows1252, Windows1252},
                      SettingCase{{"a.dat", "--ch", "cp437"}, "windows-1252", Cp437, Cp437},
                      // the option's value comes before a mistaken variable's
                      SettingCase{{"--charset", "cp437"}, "latin1", Cp437, Cp437}));

struct MistakeCase {
  std::vector<std::string> Arguments;
  std::optional<std::string> Variable;
  std::string Mistake;
};

class CharsetMistakeTest : public ::testing::TestWithParam<MistakeCase> {};

// A bad charset name is found while the line is read, so it becomes an ordinary mistake with exit
// code 2. ASSERT_TRUE guards the dereference of the answer after it.
TEST_P(CharsetMistakeTest, IsAMistakenCommandLine) {
  ScopedVariable variable(CharsetVariable, GetParam().Variable);
  const CommandLine line = Read(GetParam().Arguments);
  EXPECT_EQ(line.Asked, Request::Mistake);
  EXPECT_EQ(line.Mistake, GetParam().Mistake);
  std::optional<CommandLineAnswer> answer = AnswerCommandLine(line, Program::Windowed, "", "");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->ExitCode, 2);
}

// Names are matched with their case, so "CP437" is refused, and a valid variable does not make up
// for a bad option. In the last row the escape and the bell each come out as one '?'.
INSTANTIATE_TEST_SUITE_P(
    Cases, CharsetMistakeTest,
    ::testing::Values(
        MistakeCase{{"--charset", "latin1"},
                    std::nullopt,
                    "unknown charset 'latin1' (cp437 or windows-1252)"},
        MistakeCase{
            {"--charset=CP437"}, "cp437", "unknown charset 'CP437' (cp437 or windows-1252)"},
        MistakeCase{{"--charset"}, std::nullopt, "option '--charset' needs a charset's name"},
        MistakeCase{{},
                    "utf-8",
                    "TELLORA_CHARSET names an unknown charset 'utf-8' (cp437 or windows-1252)"},
        // a control byte of the terminal's is not echoed to it
        MistakeCase{{"a.dat"},
                    "\x1B]2;owned\a",
                    "TELLORA_CHARSET names an unknown charset '?]2;owned?' (cp437 or "
                    "windows-1252)"}));

// Help and the version are answered whatever the variable holds.
TEST(CharsetSetting, DoesNotStandInTheWayOfHelpOrTheVersion) {
  ScopedVariable variable(CharsetVariable, "bogus");
  EXPECT_EQ(Read({"--help"}).Asked, Request::Help);
  // Reading ends at the first request, so the bad name after --version is never reached.
  EXPECT_EQ(Read({"--version", "--charset", "bogus"}).Asked, Request::Version);
  // Here the bad name comes first and wins over --help. The mistake is the option's, since the
  // same variable did no harm above.
  EXPECT_EQ(Read({"--charset", "bogus", "--help"}).Asked, Request::Mistake);
}

TEST(CharsetSetting, OfTheEnvironmentAloneIsWhatTlrcardReads) {
  {
    // The inner block ends this setting before the next one is made, so the two do not overlap.
    ScopedVariable variable(CharsetVariable, "windows-1252");
    EXPECT_EQ(CharsetOfEnvironment().Charset, Windows1252);
  }
  ScopedVariable variable(CharsetVariable, std::nullopt);
  // Unset gives no charset rather than a default, and that is no mistake; the fallback is for the
  // caller to choose.
  EXPECT_EQ(CharsetOfEnvironment().Charset, std::nullopt);
  EXPECT_TRUE(CharsetOfEnvironment().Mistake.empty());
}

}  // namespace
}  // namespace tellora
