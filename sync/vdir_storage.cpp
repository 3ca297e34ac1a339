/*
 * Keeps cards as files in one folder, for a sync to list, read, create, replace and remove. List,
 * Read and the two writing calls get the folder's descriptor from HoldFolder(), and file
 * operations on cards then go relative to that descriptor, while folder_ serves for finding the
 * folder and for messages. New text goes to a file set aside first and is then linked or renamed
 * to the card's name, after which the folder is flushed. Update and Remove act only when the
 * caller's ETag still matches the file, and neither opens the folder before that check, so an
 * earlier List, Read or Create must have done so.
 */
#include "sync/vdir_storage.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "sync/synced_file.h"

namespace tellora::sync {

namespace {

// A file of inode 12, size 340 and modification time 5 gives "12-340-5", the double quotes being
// part of the value. An edit that keeps the size still shows by its time, and a file renamed over
// the card by its inode.
std::string ETagOf(const struct stat& status) {
  const FileIdentity identity = IdentityOf(status);
  return "\"" + std::to_string(identity.Inode) + "-" + std::to_string(identity.Size) + "-" +
         std::to_string(identity.ModifiedNanoseconds) + "\"";
}

// `what` completes "cannot be", so "read" with EACCES gives "<path>: cannot be read (Permission
// denied)".
StorageResult Failed(const std::filesystem::path& path, const char* what, int error) {
  return {StorageError::Unreachable,
          path.string() + ": cannot be " + what + " (" + std::strerror(error) + ")"};
}

// A card's file name as the folder's own: no folder part, no hidden file.
bool IsCardName(const std::string& name) {
  // "ada.vcf" passes; "a/b.vcf", ".vcf" and "ada.VCF" do not. Because a name with a "/" fails, an
  // href cannot lead out of the held folder.
  return !name.empty() && name.front() != '.' && name.find('/') == std::string::npos &&
         name.ends_with(".vcf");
}

// OpenedFolder() opens the folder a location names, not following a link.
FileDescriptor OpenedFolder(const FileLocation& location) {
  // O_PATH with O_NOFOLLOW alone would open a link itself; O_DIRECTORY makes the open fail on one
  // instead.
  return FileDescriptor(::openat(location.Folder.Get(), location.Name().c_str(),
                                 O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

}  // namespace

VdirStorage::VdirStorage(std::filesystem::path folder) : folder_(std::move(folder)) {}

StorageResult VdirStorage::HoldFolder(bool make) {
  if (folder_fd_.IsOpen()) return {};
  // Walked to as the directory file is: a link that another user could
  // have put on the way would lead the cards, and the persons removed
  // with them, into a folder of his choosing.
  FileLocation location = Locate(folder_);
  if (location.LinkRefused)
    return {StorageError::Refused, folder_.string() +
                                       ": its path goes through a link in a folder that other "
                                       "users may change, and another user may have put it there"};
  // A failed open leaves its reason in errno, which is read just below before another call can
  // replace it.
  if (location.Found()) folder_fd_ = OpenedFolder(location);
  if (!folder_fd_.IsOpen()) {
    const int error = location.Found() ? errno : location.Error;
    if (error != ENOENT) return Failed(folder_, "read", error);
    // Success with no descriptor: List and Read test IsOpen() after this and return no cards.
    if (!make) return {};  // not there yet: no card
    if (const int madeError = MakeFolders(folder_)) return Failed(folder_, "made", madeError);
    // The second pass walks the path afresh and checks the owner of what was made. Passing false
    // keeps it from making folders again, so the recursion ends after one step.
    return HoldFolder(false);
  }
  struct stat status {};
  if (::fstat(folder_fd_.Get(), &status) != 0) return Failed(folder_, "read", errno);
  // Whoever owns the folder may remove its cards, and the next sync would
  // remove those persons here.
  if (status.st_uid != ::geteuid() && status.st_uid != 0) {
    // Without this the next call would find an open descriptor, return at once and accept the
    // folder just refused.
    folder_fd_ = FileDescriptor();
    return {StorageError::Refused, folder_.string() +
                                       ": not a folder of this user's, and whoever owns it could "
                                       "remove its cards and with them the directory's persons"};
  }
  return {};
}

bool VdirStorage::StatusOf(const std::string& href, struct stat& status) const {
  // The order matters: the name is checked before it reaches the system call, and an unopened
  // folder answers false like a missing card.
  return folder_fd_.IsOpen() && IsCardName(href) &&
         ::fstatat(folder_fd_.Get(), href.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
}

CardListing VdirStorage::List(const std::string&) {
  CardListing listing;
  listing.Result = HoldFolder(false);
  if (!listing.Result.Ok() || !folder_fd_.IsOpen()) return listing;
  // A second descriptor is needed because one opened with O_PATH cannot be read for its entries.
  // Once fdopendir() succeeds the stream owns it and closedir() closes it; only on failure is it
  // closed by hand.
  const int fd = ::openat(folder_fd_.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* entries = fd >= 0 ? ::fdopendir(fd) : nullptr;
  if (entries == nullptr) {
    listing.Result = Failed(folder_, "read", errno);
    if (fd >= 0) ::close(fd);
    return listing;
  }
  while (const dirent* entry = ::readdir(entries)) {
    const std::string name = entry->d_name;
    struct stat status {};
    // A link named like a card is looked at itself, so it is no regular file and is left out.
    // Files set aside by WriteAside() start with a dot and fail the name check.
    if (StatusOf(name, status) && S_ISREG(status.st_mode))
      listing.Cards.push_back({name, ETagOf(status)});
  }
  ::closedir(entries);
  return listing;
}

StorageResult VdirStorage::Read(const std::vector<std::string>& hrefs,
                                std::vector<StoredCard>& cards) {
  if (StorageResult held = HoldFolder(false); !held.Ok() || !folder_fd_.IsOpen()) return held;
  for (const std::string& href : hrefs) {
    if (!IsCardName(href)) continue;
    const std::filesystem::path path = folder_ / href;
    // O_NONBLOCK keeps a FIFO named like a card from blocking the open; the regular file check
    // below then skips it.
    FileDescriptor file(
        ::openat(folder_fd_.Get(), href.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat status {};
    // A card removed since it was listed is no error: it is simply absent from `cards`, so the
    // result may hold fewer cards than `hrefs`.
    if (!file.IsOpen() && errno == ENOENT) continue;
    if (!file.IsOpen() || ::fstat(file.Get(), &status) != 0) return Failed(path, "read", errno);
    if (!S_ISREG(status.st_mode)) continue;
    // The ETag is taken before the text is read. If another program writes in between, the card
    // carries the older ETag, and a later Update or Remove with it reports Changed.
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
  if (result = HoldFolder(true); !result.Ok()) return "";
  std::random_device random;
  // Process number and random number keep two syncs apart, as in ".tellora-4121-99.vcf.new". The
  // caller must link or rename the file and see that this name goes away.
  const std::string name =
      ".tellora-" + std::to_string(::getpid()) + "-" + std::to_string(random()) + ".vcf.new";
  if (const int error = WriteNewSyncedFile(folder_fd_.Get(), name, text); error != 0) {
    result = Failed(folder_ / name, "written", error);
    return "";
  }
  return name;
}

StorageResult VdirStorage::NameKept(const std::string& href, const char* done) const {
  // The held folder is a path alone; its names are flushed through a
  // descriptor that reads it.
  FileDescriptor folder(
      ::openat(folder_fd_.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW));
  // The change itself is already made when this fails; the error tells the caller not to count on
  // its lasting.
  if (!folder.IsOpen() || ::fsync(folder.Get()) != 0) return Failed(folder_ / href, done, errno);
  return {};
}

StorageResult VdirStorage::CheckVersion(const std::string& href, const std::string& etag) {
  struct stat status {};
  if (!StatusOf(href, status))
    return {StorageError::Gone, (folder_ / href).string() + ": not found"};
  // `etag` must be the whole string an earlier call gave out, quotes included, since the two are
  // compared as text.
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
  // Fetched only now, since WriteAside() is what opens the folder, making it if need be.
  const int folder = folder_fd_.Get();
  // link() puts the whole file under the name, and fails when the name is
  // taken: the create of a card that is already there.
  if (::linkat(folder, aside.c_str(), folder, name.c_str(), 0) != 0)
    outcome.Result = errno == EEXIST ? StorageResult{StorageError::Changed,
                                                     (folder_ / name).string() + ": there already"}
                                     : Failed(folder_ / name, "created", errno);
  ::unlinkat(folder, aside.c_str(), 0);
  // Flushed after the unlink, so one fsync covers both the new name and the removal of the one set
  // aside.
  if (outcome.Result.Ok()) outcome.Result = NameKept(name, "created");
  struct stat status {};
  // Linking and unlinking leave inode, size and modification time alone, so this ETag is the
  // written file's. It stays empty if the card is gone again by now.
  if (outcome.Result.Ok() && StatusOf(name, status)) outcome.ETag = ETagOf(status);
  return outcome;
}

WriteOutcome VdirStorage::Update(const std::string& href, const std::string& etag,
                                 const std::string& text) {
  WriteOutcome outcome{CheckVersion(href, etag), href, ""};
  if (!outcome.Result.Ok()) return outcome;
  const std::string aside = WriteAside(text, outcome.Result);
  if (aside.empty()) return outcome;
  const int folder = folder_fd_.Get();
  // The rename swaps the whole file in at once: a program opening the card finds the old text or
  // the new, never a part. On success the name set aside is gone, so only the failure path unlinks
  // it.
  if (::renameat(folder, aside.c_str(), folder, href.c_str()) != 0) {
    outcome.Result = Failed(folder_ / href, "replaced", errno);
    ::unlinkat(folder, aside.c_str(), 0);
    return outcome;
  }
  if (outcome.Result = NameKept(href, "replaced"); !outcome.Result.Ok()) return outcome;
  struct stat status {};
  // The replaced card has the new file's inode, so the caller must keep this ETag; the one it
  // passed in no longer matches.
  if (StatusOf(href, status)) outcome.ETag = ETagOf(status);
  return outcome;
}

StorageResult VdirStorage::Remove(const std::string& href, const std::string& etag) {
  StorageResult result = CheckVersion(href, etag);
  // A card already gone comes back as Gone and one edited meanwhile as Changed, and in both cases
  // nothing is removed.
  if (!result.Ok()) return result;
  if (::unlinkat(folder_fd_.Get(), href.c_str(), 0) != 0)
    return Failed(folder_ / href, "removed", errno);
  return NameKept(href, "removed");
}

}  // namespace tellora::sync
