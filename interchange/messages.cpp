#include "interchange/messages.h"

#include <cstring>

#include "core/printable_text.h"

namespace tellora::interchange {

void Say(std::ostream& messages, std::string_view line) {
  // Made whole first: an import may say thousands of lines.
  const std::string said = "tlrcard: " + Printable(line) + "\n";
  messages.write(said.data(), static_cast<std::streamsize>(said.size()));
}

std::string LoadProblem(const DirectoryFile& file, const LoadResult& loaded) {
  if (loaded.State != FileState::Unreadable) return "";
  return file.Path().string() + ": cannot be read (" + std::strerror(loaded.SystemError) + ")";
}

}  // namespace tellora::interchange
