#include "interchange/messages.h"

#include <cstring>

#include "interchange/contact.h"

namespace tellora::interchange {

void Say(std::ostream& messages, std::string_view line) {
  messages << "tlrcard: " << Printable(line) << "\n";
}

std::string LoadProblem(const DirectoryFile& file, const LoadResult& loaded) {
  if (loaded.State != FileState::Unreadable) return "";
  return file.Path().string() + ": cannot be read (" + std::strerror(loaded.SystemError) + ")";
}

}  // namespace tellora::interchange
