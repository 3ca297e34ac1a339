/*
 * Gets the password from a shell command's output or the environment, and says in Problem why a
 * command gave none.
 */
#include "sync/credentials.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

namespace tellora::sync {

namespace {

Password PasswordOfCommand(const std::string& command) {
  Password password;
  FILE* output = ::popen(command.c_str(), "r");
  if (output == nullptr) {
    password.Problem = "the password command could not be run";
    return password;
  }
  std::string printed;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, output)) > 0;)
    printed.append(buffer, got);
  const int status = ::pclose(output);
  // A failed command's output is dropped, even if it printed something.
  if (status != 0) {
    password.Problem =
        "the password command failed" +
        (WIFEXITED(status) ? " (exit status " + std::to_string(WEXITSTATUS(status)) + ")"
                           : std::string());
    return password;
  }
  // Without a newline find() gives npos, and substr() takes the whole output.
  password.Text = printed.substr(0, printed.find('\n'));
  if (!password.Text.empty() && password.Text.back() == '\r') password.Text.pop_back();
  if (password.Text.empty()) password.Problem = "the password command printed no password";
  password.Given = password.Problem.empty();
  return password;
}

}  // namespace

Password PasswordOf(const std::optional<std::string>& command) {
  // A failing command does not fall back to the environment.
  if (command) return PasswordOfCommand(*command);
  // A variable set to nothing still counts as a given password.
  if (const char* variable = std::getenv("TELLORA_PASSWORD"); variable != nullptr)
    return {true, variable, ""};
  return {};
}

}  // namespace tellora::sync
