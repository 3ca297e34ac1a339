/*
 * Passes save operations on to the real file system, logging them and making one chosen step
 * return an error number. Inject compares the step of the current call with the armed one and
 * gives either that error or 0, which lets the real result stand. OnlyIn narrows the fault to one
 * folder: CreateNew remembers the descriptors it opens there until Close, so that later calls
 * which have only a descriptor can still be matched. For that, OnlyIn has to be called before the
 * files are created.
 */
#include "tests/support/faulty_file_system.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

namespace tellora::testing {

namespace {

// A save's own new-file name shown as "<name>.saving" whatever number it
// carries.
std::string NameOf(const std::string& name) {
  const std::size_t saving = name.find(".saving");
  // The 7 is the length of ".saving", so "a.dat.saving.12" is logged as "a.dat.saving".
  return saving == std::string::npos ? name : name.substr(0, saving + 7);
}

}  // namespace

std::ostream& operator<<(std::ostream& out, Persistence persistence) {
  return out << (persistence == Persistence::Once ? "once" : "from then on");
}

FaultyFileSystem::FaultyFileSystem(SaveStep step, int error, Persistence persistence)
    : armed_(true), step_(step), error_(error), persistence_(persistence) {}

void FaultyFileSystem::OnlyIn(const std::filesystem::path& folder) {
  struct stat status {};
  ::stat(folder.c_str(), &status);
  // Device and inode together identify the folder itself, so a descriptor opened through a
  // different path still matches.
  faulty_folder_ = {status.st_dev, status.st_ino};
}

bool FaultyFileSystem::IsFaultyFolder(int folder) const {
  struct stat status {};
  return !faulty_folder_ || (::fstat(folder, &status) == 0 &&
                             std::pair(status.st_dev, status.st_ino) == *faulty_folder_);
}

int FaultyFileSystem::Inject(SaveStep step, bool inFaultyFolder) {
  // A call that does not match leaves the fault armed: with Once, it waits for the first call of
  // the right step in the right folder, however many others come before.
  if (!armed_ || step != step_ || !inFaultyFolder) return 0;
  if (persistence_ == Persistence::Once) armed_ = false;
  ++faults_;
  return error_;
}

int FaultyFileSystem::CreateNew(int folder, const std::string& name, mode_t mode, int& fd) {
  fd = -1;
  Note("create " + NameOf(name));
  const bool faulty = IsFaultyFolder(folder);
  if (int error = Inject(SaveStep::Create, faulty)) return error;
  const int error = real_.CreateNew(folder, name, mode, fd);
  // Only a descriptor that was really opened is remembered. Without OnlyIn this is harmless
  // bookkeeping, as every file then counts as faulty.
  if (error == 0 && faulty) faulty_files_.insert(fd);
  return error;
}

int FaultyFileSystem::Write(int fd, const char* data, std::size_t size, std::size_t& written) {
  written = 0;
  // Writes in a row are logged once, so the log does not depend on how many pieces the data went
  // out in: three writes and a sync give "write", "sync".
  if (calls_.empty() || calls_.back() != "write") Note("write");
  if (WritesMakeNoProgress) return 0;
  // The count is taken before it goes up: with WritesBeforeFault at 2, the first two calls see 0
  // and 1 and pass, and the third sees 2 and asks Inject. Writes to files outside the faulty
  // folder count too.
  if (writes_++ >= WritesBeforeFault)
    if (int error = Inject(SaveStep::Write, IsFaultyFile(fd))) return error;
  if (MaxWriteBytes != 0) size = std::min(size, MaxWriteBytes);
  return real_.Write(fd, data, size, written);
}

int FaultyFileSystem::SetOwner(int fd, uid_t owner, gid_t group) {
  Note("owner");
  return real_.SetOwner(fd, owner, group);
}

int FaultyFileSystem::SetMode(int fd, mode_t mode) {
  Note("mode");
  if (int error = Inject(SaveStep::SetMode, IsFaultyFile(fd))) return error;
  return real_.SetMode(fd, mode);
}

int FaultyFileSystem::Sync(int fd) {
  Note("sync");
  if (int error = Inject(SaveStep::Sync, IsFaultyFile(fd))) return error;
  return real_.Sync(fd);
}

int FaultyFileSystem::Close(int fd) {
  Note("close");
  // A close that reports an error has still released the descriptor.
  const bool faulty = IsFaultyFile(fd);
  // Forgotten before the real close, because the system may give the same number to the next file
  // opened, perhaps in another folder.
  faulty_files_.erase(fd);
  int real = real_.Close(fd);
  // The injected error hides the real result, but the real close has already been made, so no
  // descriptor leaks.
  if (int error = Inject(SaveStep::Close, faulty)) return error;
  return real;
}

int FaultyFileSystem::Rename(int folder, const std::string& from, const std::string& to) {
  Note("rename " + NameOf(from) + " " + NameOf(to));
  if (int error = Inject(SaveStep::Rename, IsFaultyFolder(folder))) return error;
  return real_.Rename(folder, from, to);
}

int FaultyFileSystem::RenameNew(int folder, const std::string& from, const std::string& to) {
  Note("rename new " + NameOf(from) + " " + NameOf(to));
  if (int error = Inject(SaveStep::Rename, IsFaultyFolder(folder))) return error;
  return real_.RenameNew(folder, from, to);
}

int FaultyFileSystem::SyncFolder(int folder) {
  Note("sync folder");
  if (int error = Inject(SaveStep::FolderSync, IsFaultyFolder(folder))) return error;
  return real_.SyncFolder(folder);
}

int FaultyFileSystem::Remove(int folder, const std::string& name) {
  Note("remove " + NameOf(name));
  if (RemoveFails) return EIO;
  return real_.Remove(folder, name);
}

}  // namespace tellora::testing
