#include "sync/kept_aside.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "core/file_location.h"

namespace tellora::sync {

std::string KeepCardAside(const std::filesystem::path& directoryFile, const std::string& card) {
  std::filesystem::path path = directoryFile;
  path.replace_filename(directoryFile.stem().string() + "-kept-aside.vcf");
  FileDescriptor file(
      ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!file.IsOpen()) return "";
  std::string text = card;
  if (!text.ends_with('\n')) text += "\r\n";
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t wrote = ::write(file.Get(), text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return "";
    done += static_cast<std::size_t>(wrote);
  }
  return ::fsync(file.Get()) == 0 ? path.string() : "";
}

}  // namespace tellora::sync
