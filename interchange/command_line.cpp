/*
 * Turns the program's arguments into one CardCommandLine or the message of a UsageError, and
 * builds the help text. Two constant tables drive the reading: one holds the command words with
 * their operand bounds, the other the options with the commands they go with. Arguments are read
 * left to right, and options are only collected, because the command that decides whether they fit
 * may come after them. Once the loop ends, the options are applied, then the operands counted,
 * then sync's own combinations checked, and the first error found ends the reading.
 */
#include "interchange/command_line.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "core/charset_setting.h"
#include "core/command_line.h"

namespace tellora::interchange {

namespace {

// A command's word on the command line and how many operands may follow it, both bounds included.
struct CommandWord {
  std::string_view Word;
  // The type is written in full because the member takes the same name, which would otherwise
  // change what Command means inside the struct.
  tellora::interchange::Command Command;
  std::size_t FewestOperands;
  std::size_t MostOperands;
};

// The position of a row is also its column in OptionRule::For, so a row added or moved here needs
// the same change in every row of Options. SIZE_MAX leaves import without an upper bound. Sync's
// lower bound is 0 because --vdir can stand in for the URL; CheckSync() asks for one of the two.
constexpr std::array<CommandWord, 5> CommandWords = {{
    {"export", Command::Export, 0, 0},
    {"import", Command::Import, 1, SIZE_MAX},
    {"list", Command::List, 0, 1},
    {"query", Command::Query, 1, 1},
    {"sync", Command::Sync, 0, 1},
}};

// What the reader must know of an option before it looks at the value: its exact name with the
// dashes, whether it consumes a value, and which commands accept it.
struct OptionRule {
  std::string_view Name;
  bool TakesValue;
  std::array<bool, 5> For;  // export, import, list, query, sync
};

// --help and --version have no row, since the argument loop answers them before it calls
// ReadOption(). For that reason "--help=x" is reported as an unrecognised option.
constexpr std::array<OptionRule, 12> Options = {{
    {"--file", true, {true, true, true, true, true}},
    {"--charset", true, {true, true, true, true, true}},
    {"--format", true, {true, false, false, false, false}},
    {"--vcard-version", true, {true, false, false, false, false}},
    {"--dry-run", false, {false, true, false, false, true}},
    {"--cut", false, {false, true, false, false, false}},
    {"--strict", false, {false, true, false, false, false}},
    {"--input-charset", true, {false, true, false, false, false}},
    {"--user", true, {false, false, false, false, true}},
    {"--password-command", true, {false, false, false, false, true}},
    {"--ca-file", true, {false, false, false, false, true}},
    {"--vdir", true, {false, false, false, false, true}},
}};

// Stores one option's value in the line, or says why the value won't do. Whether the option suits
// the command has been settled by ApplyOptions() before the call.
std::optional<UsageError> Apply(CardCommandLine& line, std::string_view name,
                                const std::string& value) {
  if (name == "--file") {
    if (value.empty()) return UsageError{"the file name is empty"};
    line.File = value;
  } else if (name == "--charset") {
    // "auto" stores no charset, but ApplyOptions() still counts the option as given, so
    // TELLORA_CHARSET is not consulted. This is how a user sets the environment's choice aside for
    // one run.
    if (value == "auto") return std::nullopt;
    const CharsetSetting setting = CharsetOfOption(value);
    if (!setting.Mistake.empty()) return UsageError{setting.Mistake};
    line.FileCharset = setting.Charset;
  } else if (name == "--format") {
    // FormatNamed() gives a null pointer for a name it does not know; the error return keeps such
    // a line from ever reaching the export, which dereferences Format.
    line.Format = FormatNamed(value);
    if (line.Format == nullptr) return UsageError{"unknown format '" + value + "'"};
  } else if (name == "--vcard-version") {
    if (value != "3.0" && value != "4.0") return UsageError{"vCard version must be 3.0 or 4.0"};
    line.Written.Version = value == "4.0" ? VCardVersion::V40 : VCardVersion::V30;
  } else if (name == "--dry-run") {
    line.DryRun = true;
  } else if (name == "--strict") {
    line.Strict = true;
  } else if (name == "--input-charset") {
    // The conversion only tests the name and its text is thrown away. A wrong name is thus refused
    // here as a usage error, before an input is opened.
    if (!Utf8From("", value))
      return UsageError{"unknown input charset '" + value + "' (iconv --list names them)"};
    line.InputCharset = value;
  } else if (name == "--user" || name == "--password-command" || name == "--ca-file" ||
             name == "--vdir") {
    // "--user=" arrives here with an empty value and is refused. The nested conditional below
    // picks one of four members of the same type and yields the member itself, so the single
    // assignment stores into it.
    if (value.empty()) return UsageError{std::string(name) + " needs a value"};
    (name == "--user"               ? line.User
     : name == "--password-command" ? line.PasswordCommand
     : name == "--ca-file"          ? line.CaFile
                                    : line.Vdir) = value;
  }
  // --cut matches no branch and ends here: it is accepted for import and changes nothing in the
  // line.
  return std::nullopt;
}

// An option as read but not yet applied. Rule points into the constant table, so it stays valid
// however the Option is copied; Value is a copy of its own.
struct Option {
  const OptionRule* Rule;
  std::string Value;
};

// Reads one option, with its value from "=" or the next argument.
std::variant<Option, UsageError> ReadOption(const std::vector<std::string>& arguments,
                                            std::size_t& i) {
  // The reference and the view made from it still name the option after i moves on to its value,
  // since the vector is not changed.
  const std::string& argument = arguments[i];
  // Only the first "=" parts name from value: "--file=a=b" gives the name "--file" and the value
  // "a=b". Without one, find() returns npos and substr(0, npos) keeps the whole argument as the
  // name.
  const std::size_t equals = argument.find('=');
  const std::string_view name = std::string_view(argument).substr(0, equals);
  for (const OptionRule& rule : Options) {
    if (rule.Name != name) continue;
    // "--strict=yes" is refused here rather than taken as "--strict" with the value dropped.
    if (!rule.TakesValue && equals != std::string::npos)
      return UsageError{OptionTakesNoArgument(argument)};
    if (!rule.TakesValue || equals != std::string::npos)
      return Option{&rule, equals == std::string::npos ? "" : argument.substr(equals + 1)};
    // Moving the caller's index past the value keeps the loop from reading it again as a command
    // or operand. The value is taken whatever it looks like: "--file --strict" names a file
    // "--strict".
    if (++i == arguments.size()) return UsageError{std::string(name) + " needs a value"};
    return Option{&rule, arguments[i]};
  }
  return UsageError{UnrecognisedOption(argument)};
}

// Starts from a fresh line, so options and operands read before --help or --version leave no trace
// in the answer.
CardCommandLine Only(Command command) {
  CardCommandLine line;
  line.Command = command;
  return line;
}

// Checks what the tables cannot express, how sync's options and its operand combine.
// CheckOperands() has run before, so there is at most one operand.
std::optional<UsageError> CheckSync(const CardCommandLine& line) {
  if (line.Vdir && !line.Operands.empty())
    return UsageError{"sync takes a URL or --vdir, not both"};
  if (!line.Vdir && line.Operands.empty()) return UsageError{"sync needs a URL or --vdir DIR"};
  // All three serve logging in to a server or trusting its certificate, so beside a folder they
  // are refused rather than silently ignored.
  if (line.Vdir && (line.User || line.PasswordCommand || line.CaFile))
    return UsageError{"--user, --password-command and --ca-file go with a URL, not --vdir"};
  return std::nullopt;
}

// Import and query are the only rows with a lower bound above 0, so the message for too few
// operands chooses between those two. Another command with a minimum would need its own wording
// here.
std::optional<UsageError> CheckOperands(const CommandWord& word, std::size_t count) {
  if (count < word.FewestOperands)
    return UsageError{std::string(word.Word) +
                      (word.Command == Command::Import ? " needs an INPUT" : " needs a PATTERN")};
  if (count > word.MostOperands) return UsageError{std::string(word.Word) + ": too many operands"};
  return std::nullopt;
}

// Applies the options given with the command, and without --charset the
// charset TELLORA_CHARSET sets for all three programs.
std::optional<UsageError> ApplyOptions(CardCommandLine& line, const CommandWord& command,
                                       const std::vector<Option>& options) {
  bool versionGiven = false;
  bool charsetGiven = false;
  // The distance from the start of the table is the command's column in For: import is row 1, so
  // For[1] is looked up. This holds only if `command` refers to an element of CommandWords itself,
  // never to a copy.
  const std::size_t commandIndex = static_cast<std::size_t>(&command - CommandWords.data());
  for (const Option& option : options) {
    if (!option.Rule->For[commandIndex])
      return UsageError{std::string(option.Rule->Name) + " does not go with " +
                        std::string(command.Word)};
    // Options are applied in the order given, so with several mistakes the leftmost one is
    // reported.
    if (auto error = Apply(line, option.Rule->Name, option.Value)) return *error;
    if (option.Rule->Name == "--vcard-version") versionGiven = true;
    if (option.Rule->Name == "--charset") charsetGiven = true;
  }
  // The environment is read only when --charset is absent, so a mistaken TELLORA_CHARSET does not
  // stop a command that names its charset. Without the option, the mistake is a usage error for
  // every command, even one that would not need the charset.
  if (!charsetGiven) {
    const CharsetSetting setting = CharsetOfEnvironment();
    if (!setting.Mistake.empty()) return UsageError{setting.Mistake};
    line.FileCharset = setting.Charset;
  }
  // This waits until all options are applied, because --format may follow --vcard-version. Given
  // alone, --vcard-version passes, as Format starts out as the vCard format. The comparison is of
  // addresses, so it relies on VCardFormat() and FormatNamed() handing out the same object.
  if (versionGiven && line.Format != &VCardFormat())
    return UsageError{"--vcard-version goes with --format vcard only"};
  return std::nullopt;
}

}  // namespace

std::variant<CardCommandLine, UsageError> ReadCardCommandLine(
    const std::vector<std::string>& arguments) {
  CardCommandLine line;
  const CommandWord* command = nullptr;
  std::vector<Option> options;
  bool operandsOnly = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Answered as soon as it is met: mistakes further left are reported first, those further right
    // are never seen. "export a b --help" still gives the help, since operands are counted only
    // after the loop.
    if (!operandsOnly && argument == "--help") return Only(Command::Help);
    if (!operandsOnly && argument == "--version") return Only(Command::Version);
    // Only the first "--" is a separator; a second one is an operand. The command word may itself
    // come after it, as in "-- import -x.vcf". A lone "-" fails the size test below and so counts
    // as an operand, which import takes as standard input.
    if (!operandsOnly && argument == "--") {
      operandsOnly = true;
    } else if (!operandsOnly && argument.size() > 1 && argument[0] == '-') {
      auto option = ReadOption(arguments, i);
      if (auto* error = std::get_if<UsageError>(&option)) return *error;
      options.push_back(std::get<Option>(option));
    } else if (command == nullptr) {
      // The first argument that is no option must be a command word, matched in full and in exact
      // case. The pointer goes to the table's own element, as ApplyOptions() needs.
      for (const CommandWord& word : CommandWords)
        if (word.Word == argument) command = &word;
      if (command == nullptr) return UsageError{"unknown command '" + argument + "'"};
      line.Command = command->Command;
    } else {
      line.Operands.push_back(argument);
    }
  }
  // The default Command is Help, so without this test an empty command line would be answered with
  // the help instead of an error.
  if (command == nullptr) return UsageError{"no command given"};
  if (auto error = ApplyOptions(line, *command, options)) return *error;
  if (auto error = CheckOperands(*command, line.Operands.size())) return *error;
  if (line.Command == Command::Sync)
    if (auto error = CheckSync(line)) return *error;
  return line;
}

namespace {

// Printed as it stands, so commands and options changed in the tables must be changed here by
// hand. The text breaks off right after the --format entry, where HelpText() puts one line for
// each format.
constexpr std::string_view HelpBeforeFormats = R"(NAME
    tlrcard - Tellora's contacts in and out: vCard, CSV, and mail program queries

SYNOPSIS
    tlrcard [--file FILE] export [--format vcard|csv] [--vcard-version 3.0|4.0]
                                 [--charset auto|cp437|windows-1252]
    tlrcard [--file FILE] import [--dry-run] [--strict] [--input-charset NAME]
                                 [--charset ...] INPUT...
    tlrcard [--file FILE] list [--charset ...] [PATTERN]
    tlrcard [--file FILE] query [--charset ...] PATTERN
    tlrcard [--file FILE] sync [--dry-run] [--user NAME] [--password-command CMD]
                               [--ca-file FILE] URL
    tlrcard [--file FILE] sync [--dry-run] --vdir DIR
    tlrcard --help | --version

DESCRIPTION
    tlrcard works on the directory file that tlrtext and tlrgui keep,
    TLRCARD.DAT, read by the text program's rules.

    export  writes every person, in surname order, to standard output: as
            vCard 3.0 (RFC 2426), or 4.0 (RFC 6350), UTF-8 with CR LF line
            ends; or as CSV (RFC 4180), one header line and one record a
            person. Standard error says which charset was used.
    import  adds the contacts of each INPUT ("-" is standard input) and
            saves the directory. vCard 2.1, 3.0 and 4.0 and CSV (the
            columns of this program, Google Contacts, Outlook, Thunderbird
            or a spreadsheet, parted by commas, semicolons or tabs) are
            told apart by content. An odd card or record is read as well
            as it can be; the telephone is the preferred one, else one for
            calls; the comments hold the other values, the notes last, and
            a field too long for the file is cut, each cut listed. Whatever
            a contact loses, its whole card goes into a kept-aside vCard
            file beside the directory file, which the report names. An
            import is one save, all or nothing, and a contact equal in all
            six fields to a person already there is skipped. The counts
            read, added, skipped, cut and kept aside are reported.
    list    writes one line a person, in surname order: surname, first
            names, telephone and e-mail, separated by tabs; with PATTERN,
            only the persons that hold it in any field, without regard to
            case.
    query   answers a mail program's address query (mutt's and neomutt's
            query_command): a line of text, then "address<TAB>name<TAB>
            telephone" for each matching person with an e-mail address.
    sync    makes the directory and a CardDAV address book (URL: the
            address book, or a server or principal that leads to it) or a
            folder of .vcf files hold the same contacts, both ways, and
            loses no version of anything: see tlrcard(1).

OPTIONS
    --file FILE        the directory file (else as said at the end)
    --format F         the export's format (vcard unless given):
)";

// The rest of the help, after a line for each format.
constexpr std::string_view HelpAfterFormats = R"(    --vcard-version V  3.0 (the default) or 4.0
    --charset C        how the file's bytes read: cp437 (as tlrtext shows
                       them), windows-1252 (as tlrgui shows them), or auto:
                       the one under which more of the file's bytes 128 to
                       255 read as letters. The default is $TELLORA_CHARSET,
                       else auto. An import keeps the file reading as it did.
    --dry-run          import, sync: say what would be done; change nothing
    --strict           import: refuse it unless every contact comes in whole
    --input-charset NAME
                       import: the inputs' charset, any name iconv knows
                       (else UTF-8 or UTF-16 as their bytes tell, and a CSV
                       in neither Windows-1252)
    --cut              import: still taken; long fields are always cut now
    --user NAME        sync: the user to log in as
    --password-command CMD
                       sync: a shell command whose first line of output
                       is the password (else $TELLORA_PASSWORD, else
                       ~/.netrc)
    --ca-file FILE     sync: trust the certificates in FILE for https
    --vdir DIR         sync: with a folder of .vcf files, one card each
    --help, --version  this text, or the release

    A character the charset has no byte for is written as its closest
    letter (r for r with caron, L for L with stroke), or as "?" where there
    is none; a byte the charset has no character for is written as "?".
    Each is reported with its contact.

EXIT STATUS
    0  done: an import saved, also with fields cut or cards kept aside
    1  refused or failed: an input that is no contacts, no room, --strict and
       a contact not whole, a file that cannot be read or written; query: no
       person matched
    2  a command line that cannot be run

ENVIRONMENT
    TELLORA_FILE      the directory file when --file is not given
    TELLORA_CHARSET   cp437 or windows-1252: the charset of all three
                      programs, when --charset is not given
    TELLORA_PASSWORD  sync: the password, without --password-command
    XDG_STATE_HOME    sync: the state is kept in $XDG_STATE_HOME/tellora

EXAMPLES
    tlrcard export > contacts.vcf
    tlrcard export --format csv --charset windows-1252 > contacts.csv
    tlrcard import --dry-run phone.vcf
    tlrcard import google.csv outlook.csv
    tlrcard import --input-charset SHIFT_JIS addresses.csv
    tlrcard list smith
    In ~/.muttrc:  set query_command="tlrcard query '%s'"
)";

}  // namespace

// Joins the two fixed texts around the list of formats, which is built from ContactFormats() so
// that a new format shows up without an edit to the help.
std::string HelpText() {
  std::string help(HelpBeforeFormats);
  // The longest name must be known before the first line is written, hence two passes. It also
  // keeps the unsigned subtraction below from wrapping, as no name is longer than `widest`.
  std::size_t widest = 0;
  for (const ContactFormat& format : ContactFormats())
    widest = std::max(widest, format.Name.size());
  // The 25 spaces set the names two columns further in than the option descriptions, which start
  // after 23. Descriptions line up two spaces past the longest name: with names of 5 and 3
  // characters, the padding is 2 and 4.
  for (const ContactFormat& format : ContactFormats())
    help += std::string(25, ' ') + std::string(format.Name) +
            std::string(widest + 2 - format.Name.size(), ' ') + std::string(format.Description) +
            "\n";
  return help + std::string(HelpAfterFormats);
}

}  // namespace tellora::interchange
