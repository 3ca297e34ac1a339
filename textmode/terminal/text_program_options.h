#pragma once

#include <filesystem>
#include <optional>

#include "core/command_line.h"

namespace tellora::textmode {

// AnswerOptions() answers tlrtext's --help (naming `file`, where this start
// would keep the directory), --version or a mistaken command line on
// standard output or error, without a terminal and without looking at the
// file; the exit code, or nothing when the program is to run.
std::optional<int> AnswerOptions(const CommandLine& line, const std::filesystem::path& file);

}  // namespace tellora::textmode
