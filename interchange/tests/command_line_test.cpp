// The command line: commands, their options and operands.

#include "interchange/command_line.h"

#include <gtest/gtest.h>

namespace tellora::interchange {
namespace {

// Hands back the options of a command line that is expected to be accepted. A UsageError is
// recorded as a failure with its message, and a default CardCommandLine is returned in its place,
// so the caller's remaining expectations still run instead of std::get throwing.
CardCommandLine Parsed(const std::vector<std::string>& arguments) {
  auto line = ReadCardCommandLine(arguments);
  // ADD_FAILURE works here where a fatal ASSERT would not compile, because those return nothing
  // and this function returns a value.
  if (auto* error = std::get_if<UsageError>(&line)) ADD_FAILURE() << error->Message;
  return std::holds_alternative<CardCommandLine>(line) ? std::get<CardCommandLine>(line)
                                                       : CardCommandLine{};
}

TEST(CardCommandLine, ReadsEachCommandWithItsOptionsWhereverTheyStand) {
  // Options stand on both sides of the command, and a value may follow its option as the next
  // argument or after an equals sign.
  CardCommandLine line =
      Parsed({"--file", "a.dat", "export", "--format=csv", "--charset", "cp437"});
  EXPECT_EQ(line.Command, Command::Export);
  EXPECT_EQ(line.File, "a.dat");
  EXPECT_EQ(line.Format, FormatNamed("csv"));
  EXPECT_EQ(line.FileCharset, Charset::Cp437);

  // The whole struct is assigned anew, so no value of the first command line carries over into
  // these checks.
  line = Parsed({"export", "--vcard-version", "4.0", "--file=b.dat", "--charset=auto"});
  EXPECT_EQ(line.Written.Version, VCardVersion::V40);
  EXPECT_EQ(line.File, "b.dat");
  // The word "auto" is accepted as a value but names no charset, so the field stays empty.
  EXPECT_EQ(line.FileCharset, std::nullopt);

  // A lone "-" is an operand, not a malformed option, and options are still recognised after the
  // first operand.
  line = Parsed({"import", "--dry-run", "--cut", "--strict", "a.vcf", "-", "--charset",
                 "windows-1252", "--input-charset=SHIFT_JIS"});
  EXPECT_EQ(line.Command, Command::Import);
  EXPECT_TRUE(line.DryRun);
  EXPECT_TRUE(line.Strict);
  // The input's charset is kept as the text given, while the file's charset becomes one of the
  // Charset values.
  EXPECT_EQ(line.InputCharset, "SHIFT_JIS");
  EXPECT_EQ(line.FileCharset, Charset::Windows1252);
  EXPECT_EQ(line.Operands, (std::vector<std::string>{"a.vcf", "-"}));

  // Everything after "--" is an operand, even with a leading dash.
  EXPECT_EQ(Parsed({"query", "--", "-dash"}).Operands, std::vector<std::string>{"-dash"});
  EXPECT_TRUE(Parsed({"list"}).Operands.empty());
  // The option wins over the command named before it.
  EXPECT_EQ(Parsed({"list", "--help"}).Command, Command::Help);
  EXPECT_EQ(Parsed({"--version"}).Command, Command::Version);
}

// The wording of tlrtext's and tlrgui's own command lines.
TEST(CardCommandLine, NamesAMistakenOptionAsTheOtherProgramsDo) {
  // Gives an empty string when the arguments are accepted, so a mistake that goes unnoticed fails
  // the comparison.
  auto message = [](const std::vector<std::string>& arguments) {
    auto line = ReadCardCommandLine(arguments);
    return std::holds_alternative<UsageError>(line) ? std::get<UsageError>(line).Message : "";
  };
  EXPECT_EQ(message({"-h"}), "unrecognised option '-h'");
  EXPECT_EQ(message({"import", "--cut=yes", "a.vcf"}), "option '--cut=yes' takes no argument");
}

// Each parameter is one complete argument list, the empty list included.
class Unusable : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(Unusable, CommandLinesAreRefused) {
  EXPECT_TRUE(std::holds_alternative<UsageError>(ReadCardCommandLine(GetParam())));
}

// Several rows use options that are valid elsewhere: --dry-run and --strict belong to import,
// --format to export, and --vcard-version cannot go with the csv format. A value that is absent
// and one that is empty, as in "--file=", are both refused. Cases are named by position, so a row
// inserted in the middle renames those after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, Unusable,
    ::testing::Values(
        std::vector<std::string>{}, std::vector<std::string>{"print"},
        std::vector<std::string>{"export", "extra"}, std::vector<std::string>{"import"},
        std::vector<std::string>{"query"}, std::vector<std::string>{"query", "a", "b"},
        std::vector<std::string>{"list", "a", "b"},
        std::vector<std::string>{"export", "--format", "ldif"},
        std::vector<std::string>{"export", "--format", "csv", "--vcard-version", "4.0"},
        std::vector<std::string>{"export", "--vcard-version", "2.1"},
        std::vector<std::string>{"export", "--charset", "latin1"},
        std::vector<std::string>{"export", "--dry-run"},
        std::vector<std::string>{"list", "--format", "csv"},
        std::vector<std::string>{"import", "a.vcf", "--cut=yes"},
        std::vector<std::string>{"import", "a.vcf", "--input-charset", "NO-SUCH-CHARSET"},
        std::vector<std::string>{"export", "--strict"},
        std::vector<std::string>{"export", "--file"}, std::vector<std::string>{"export", "--file="},
        std::vector<std::string>{"export", "--colour"}),
    [](const auto& test) { return "case" + std::to_string(test.index); });

}  // namespace
}  // namespace tellora::interchange
