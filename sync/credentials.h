#pragma once

#include <optional>
#include <string>

namespace tellora::sync {

// Where a password came from, and the password itself.
struct Password {
  bool Given = false;  // else ~/.netrc is left to give one
  std::string Text;
  std::string Problem;  // why the command gave none, or ""
};

// PasswordOf() is the first line that `command` prints, run through the
// shell, when there is a command; else $TELLORA_PASSWORD when it is set;
// else none given. A command that fails or prints nothing is a problem.
Password PasswordOf(const std::optional<std::string>& command);

}  // namespace tellora::sync
