#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "interchange/charset.h"
#include "interchange/contact_format.h"

namespace tellora::interchange {

enum class Command { Export, Import, List, Query, Sync, Help, Version };

// What the command line asks for.
struct CardCommandLine {
  tellora::interchange::Command Command = Command::Help;
  std::optional<std::string> File;
  const ContactFormat* Format = &VCardFormat();
  WriteOptions Written;
  // --charset, else $TELLORA_CHARSET; nothing (--charset auto): as the
  // file's bytes tell.
  std::optional<Charset> FileCharset;
  bool DryRun = false;
  bool Strict = false;                      // refuse the import unless every contact comes in whole
  std::optional<std::string> InputCharset;  // the inputs' charset, an iconv name
  std::vector<std::string> Operands;        // the inputs, the pattern, or the address book's URL
  // Of sync alone: who logs in, what prints the password, whose
  // certificates to trust, and a folder of cards instead of a URL.
  std::optional<std::string> User;
  std::optional<std::string> PasswordCommand;
  std::optional<std::string> CaFile;
  std::optional<std::string> Vdir;
};

// A command line that cannot be run, and why.
struct UsageError {
  std::string Message;
};

// ReadCardCommandLine() reads the arguments after the program's name:
// options before or after the command, "--name value" or "--name=value",
// and "--" before operands that begin with "-".
std::variant<CardCommandLine, UsageError> ReadCardCommandLine(
    const std::vector<std::string>& arguments);

// HelpText() is the answer to --help, laid out as a manual page.
std::string HelpText();

}  // namespace tellora::interchange
