#include "tests/support/faulty_file_system.h"

#include <algorithm>
#include <cerrno>

namespace tellora::testing {

namespace {

// A save's own new-file name shown as "<name>.saving" whatever number it
// carries.
std::string NameOf(const std::string& name) {
  const std::size_t saving = name.find(".saving");
  return saving == std::string::npos ? name : name.substr(0, saving + 7);
}

}  // namespace

std::ostream& operator<<(std::ostream& out, Persistence persistence) {
  return out << (persistence == Persistence::Once ? "once" : "from then on");
}

FaultyFileSystem::FaultyFileSystem(SaveStep step, int error, Persistence persistence)
    : armed_(true), step_(step), error_(error), persistence_(persistence) {}

int FaultyFileSystem::Inject(SaveStep step) {
  if (!armed_ || step != step_) return 0;
  if (persistence_ == Persistence::Once) armed_ = false;
  ++faults_;
  return error_;
}

int FaultyFileSystem::CreateNew(int folder, const std::string& name, mode_t mode, int& fd) {
  fd = -1;
  Note("create " + NameOf(name));
  if (int error = Inject(SaveStep::Create)) return error;
  return real_.CreateNew(folder, name, mode, fd);
}

int FaultyFileSystem::Write(int fd, const char* data, std::size_t size, std::size_t& written) {
  written = 0;
  if (calls_.empty() || calls_.back() != "write") Note("write");
  if (WritesMakeNoProgress) return 0;
  if (writes_++ >= WritesBeforeFault)
    if (int error = Inject(SaveStep::Write)) return error;
  if (MaxWriteBytes != 0) size = std::min(size, MaxWriteBytes);
  return real_.Write(fd, data, size, written);
}

int FaultyFileSystem::SetOwner(int fd, uid_t owner, gid_t group) {
  Note("owner");
  return real_.SetOwner(fd, owner, group);
}

int FaultyFileSystem::SetMode(int fd, mode_t mode) {
  Note("mode");
  if (int error = Inject(SaveStep::SetMode)) return error;
  return real_.SetMode(fd, mode);
}

int FaultyFileSystem::Sync(int fd) {
  Note("sync");
  if (int error = Inject(SaveStep::Sync)) return error;
  return real_.Sync(fd);
}

int FaultyFileSystem::Close(int fd) {
  Note("close");
  // A close that reports an error has still released the descriptor.
  int real = real_.Close(fd);
  if (int error = Inject(SaveStep::Close)) return error;
  return real;
}

int FaultyFileSystem::Rename(int folder, const std::string& from, const std::string& to) {
  Note("rename " + NameOf(from) + " " + NameOf(to));
  if (int error = Inject(SaveStep::Rename)) return error;
  return real_.Rename(folder, from, to);
}

int FaultyFileSystem::RenameNew(int folder, const std::string& from, const std::string& to) {
  Note("rename new " + NameOf(from) + " " + NameOf(to));
  if (int error = Inject(SaveStep::Rename)) return error;
  return real_.RenameNew(folder, from, to);
}

int FaultyFileSystem::SyncFolder(int folder) {
  Note("sync folder");
  if (int error = Inject(SaveStep::FolderSync)) return error;
  return real_.SyncFolder(folder);
}

int FaultyFileSystem::Remove(int folder, const std::string& name) {
  Note("remove " + NameOf(name));
  if (RemoveFails) return EIO;
  return real_.Remove(folder, name);
}

}  // namespace tellora::testing
