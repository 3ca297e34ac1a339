#include "sync/vdir_storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "core/file_location.h"
#include "sync/synced_file.h"

namespace tellora::sync {

namespace {

std::string ETagOf(const struct stat& status) {
  const FileIdentity identity = IdentityOf(status);
  return "\"" + std::to_string(identity.Inode) + "-" + std::to_string(identity.Size) + "-" +
         std::to_string(identity.ModifiedNanoseconds) + "\"";
}

StorageResult Failed(const std::filesystem::path& path, const char* what, int error) {
  return {StorageError::Unreachable,
          path.string() + ": cannot be " + what + " (" + std::strerror(error) + ")"};
}

// A card's file name as the folder's own: no folder part, no hidden file.
bool IsCardName(const std::string& name) {
  return !name.empty() && name.front() != '.' && name.find('/') == std::string::npos &&
         name.ends_with(".vcf");
}

}  // namespace

VdirStorage::VdirStorage(std::filesystem::path folder) : folder_(std::move(folder)) {}

CardListing VdirStorage::List(const std::string&) {
  CardListing listing;
  std::error_code error;
  std::filesystem::directory_iterator entries(folder_, error);
  // A folder not there yet holds no card; the first card made makes it.
  if (error == std::errc::no_such_file_or_directory) return listing;
  if (error) {
    listing.Result = Failed(folder_, "read", error.value());
    return listing;
  }
  for (const auto& entry : entries) {
    const std::string name = entry.path().filename().string();
    struct stat status {};
    if (!IsCardName(name) || ::lstat(entry.path().c_str(), &status) != 0 ||
        !S_ISREG(status.st_mode))
      continue;
    listing.Cards.push_back({name, ETagOf(status)});
  }
  return listing;
}

StorageResult VdirStorage::Read(const std::vector<std::string>& hrefs,
                                std::vector<StoredCard>& cards) {
  for (const std::string& href : hrefs) {
    if (!IsCardName(href)) continue;
    const std::filesystem::path path = folder_ / href;
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat status {};
    if (!file.IsOpen() && errno == ENOENT) continue;
    if (!file.IsOpen() || ::fstat(file.Get(), &status) != 0) return Failed(path, "read", errno);
    if (!S_ISREG(status.st_mode)) continue;
    StoredCard card{href, ETagOf(status), ""};
    char buffer[64 * 1024];
    for (ssize_t got; (got = ::read(file.Get(), buffer, sizeof buffer)) != 0;) {
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return Failed(path, "read", errno);
      card.Text.append(buffer, static_cast<std::size_t>(got));
    }
    cards.push_back(std::move(card));
  }
  return {};
}

std::string VdirStorage::WriteAside(const std::string& text, StorageResult& result) {
  std::error_code made;
  std::filesystem::create_directories(folder_, made);
  if (made) {
    result = Failed(folder_, "made", made.value());
    return "";
  }
  std::random_device random;
  const std::string name =
      ".tellora-" + std::to_string(::getpid()) + "-" + std::to_string(random()) + ".vcf.new";
  const std::filesystem::path path = folder_ / name;
  if (const int error = WriteNewSyncedFile(path, text); error != 0) {
    result = Failed(path, "written", error);
    return "";
  }
  return name;
}

StorageResult VdirStorage::CheckVersion(const std::string& href, const std::string& etag) {
  struct stat status {};
  if (!IsCardName(href) || ::lstat((folder_ / href).c_str(), &status) != 0)
    return {StorageError::Gone, (folder_ / href).string() + ": not found"};
  if (ETagOf(status) != etag)
    return {StorageError::Changed, (folder_ / href).string() + ": changed meanwhile"};
  return {};
}

WriteOutcome VdirStorage::Create(const std::string& name, const std::string& text) {
  WriteOutcome outcome{{}, name, ""};
  if (!IsCardName(name)) {
    outcome.Result = {StorageError::Refused, name + ": not a card's file name"};
    return outcome;
  }
  const std::string aside = WriteAside(text, outcome.Result);
  if (aside.empty()) return outcome;
  // link() puts the whole file under the name, and fails when the name is
  // taken: the create of a card that is already there.
  if (::link((folder_ / aside).c_str(), (folder_ / name).c_str()) != 0)
    outcome.Result = errno == EEXIST ? StorageResult{StorageError::Changed,
                                                     (folder_ / name).string() + ": there already"}
                                     : Failed(folder_ / name, "created", errno);
  ::unlink((folder_ / aside).c_str());
  struct stat status {};
  if (outcome.Result.Ok() && ::lstat((folder_ / name).c_str(), &status) == 0)
    outcome.ETag = ETagOf(status);
  return outcome;
}

WriteOutcome VdirStorage::Update(const std::string& href, const std::string& etag,
                                 const std::string& text) {
  WriteOutcome outcome{CheckVersion(href, etag), href, ""};
  if (!outcome.Result.Ok()) return outcome;
  const std::string aside = WriteAside(text, outcome.Result);
  if (aside.empty()) return outcome;
  if (::rename((folder_ / aside).c_str(), (folder_ / href).c_str()) != 0) {
    outcome.Result = Failed(folder_ / href, "replaced", errno);
    ::unlink((folder_ / aside).c_str());
    return outcome;
  }
  struct stat status {};
  if (::lstat((folder_ / href).c_str(), &status) == 0) outcome.ETag = ETagOf(status);
  return outcome;
}

StorageResult VdirStorage::Remove(const std::string& href, const std::string& etag) {
  StorageResult result = CheckVersion(href, etag);
  if (result.Ok() && ::unlink((folder_ / href).c_str()) != 0)
    result = Failed(folder_ / href, "removed", errno);
  return result;
}

}  // namespace tellora::sync
