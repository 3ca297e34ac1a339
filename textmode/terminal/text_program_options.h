#pragma once

#include <optional>

#include "core/command_line.h"

namespace tellora::textmode {

// AnswerOptions() answers tlrtext's --help, --version or a mistaken command
// line on standard output or error, without a terminal and without looking
// at the file; the exit code, or nothing when the program is to run.
std::optional<int> AnswerOptions(const CommandLine& line);

}  // namespace tellora::textmode
