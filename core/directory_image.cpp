#include "core/directory_image.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "core/directory_digest.h"

namespace tellora {

namespace {

// Reads the file byte by byte from memory or, in blocks, from an open file.
class ByteReader {
 public:
  explicit ByteReader(std::string_view bytes)
      : next_(reinterpret_cast<const unsigned char*>(bytes.data())), end_(next_ + bytes.size()) {}
  // From a file, each block read going into `digest` as well. The block
  // is not cleared first: only what a read fills is touched, so that a
  // small file costs no more memory than it holds.
  ByteReader(int fd, BytesDigest& digest)
      : fd_(fd), digest_(&digest), buffer_(new unsigned char[BlockBytes]) {}

  // Next() is the next byte, or -1 at the end of the file.
  int Next() {
    if (next_ == end_ && !Refill()) return -1;
    return *next_++;
  }
  bool AtEnd() { return next_ == end_ && !Refill(); }

  // ReadField() reads one field: the bytes up to the next 0, which is
  // consumed; of them the first 255 are kept and the rest dropped.
  void ReadField(std::string& text) {
    while (!AtEnd()) {
      const auto* zero = static_cast<const unsigned char*>(std::memchr(next_, 0, Available()));
      std::size_t length = (zero != nullptr ? zero : end_) - next_;
      std::size_t room = MaxFieldBytes - std::min(text.size(), MaxFieldBytes);
      text.append(reinterpret_cast<const char*>(next_), std::min(length, room));
      next_ = zero != nullptr ? zero + 1 : end_;
      if (zero != nullptr) return;
    }
  }
  // SkipToTheEnd() reads what is left of the file, for its digest.
  void SkipToTheEnd() {
    while (!AtEnd()) next_ = end_;
  }
  int Error() const { return error_; }

 private:
  std::size_t Available() const { return static_cast<std::size_t>(end_ - next_); }
  bool Refill() {
    if (fd_ < 0 || error_ != 0) return false;
    ssize_t got;
    do {
      got = ::read(fd_, buffer_.get(), BlockBytes);
    } while (got < 0 && errno == EINTR);
    if (got < 0) error_ = errno;
    if (got <= 0) return false;
    next_ = buffer_.get();
    end_ = next_ + got;
    digest_->Add(std::string_view(reinterpret_cast<const char*>(next_), Available()));
    return true;
  }

  const unsigned char* next_ = nullptr;
  const unsigned char* end_ = nullptr;
  int fd_ = -1;
  int error_ = 0;
  BytesDigest* digest_ = nullptr;
  static constexpr std::size_t BlockBytes = 16 * 1024;
  std::unique_ptr<unsigned char[]> buffer_;
};

Directory ReadDirectory(ByteReader& in, LoadRules rules) {
  Directory directory;
  const int high = in.Next();
  const int low = high < 0 ? -1 : in.Next();
  // Read unsigned: a high byte of 128 or more is a large count, not a
  // negative one that would drop every person.
  const int written = low < 0 ? 0 : 256 * high + low;
  // No program writes more than a directory holds: such a count is no
  // writer's, and only the persons that are there are read, as many as
  // fit, without the empty ones the windowed rules would add for it.
  const bool nobodysCount = written > DirectoryCapacity;
  const bool upToTheEnd = rules == LoadRules::TextMode || nobodysCount;
  for (int i = 0; i < std::min(written, DirectoryCapacity); ++i) {
    if (upToTheEnd && in.AtEnd()) break;
    Person person;
    for (Field field : FileOrder) in.ReadField(person.FieldText(field));
    directory.Append(std::move(person));
  }
  if (rules == LoadRules::Windows && directory.IsEmpty()) directory.Append(DefaultPerson());
  return directory;
}

}  // namespace

Directory ParseDirectory(std::string_view bytes, LoadRules rules) {
  ByteReader in(bytes);
  return ReadDirectory(in, rules);
}

Directory ReadDirectoryFrom(int fd, LoadRules rules, std::uint64_t& digest, int& error) {
  BytesDigest bytes;
  ByteReader in(fd, bytes);
  Directory directory = ReadDirectory(in, rules);
  in.SkipToTheEnd();
  error = in.Error();
  digest = bytes.Value();
  return directory;
}

std::string DirectoryBytes(const Directory& directory) {
  std::string bytes;
  PutImage(directory, [&](std::string_view piece) { bytes += piece; });
  return bytes;
}

std::size_t ImageSize(const Directory& directory) {
  std::size_t size = 2;
  for (const Person& person : directory.Persons())
    for (Field field : FileOrder) size += person.FieldText(field).size() + 1;
  return size;
}

std::uint64_t ImageDigest(const Directory& directory) {
  BytesDigest digest;
  PutImageInBlocks(directory, [&](std::string_view block) { digest.Add(block); });
  return digest.Value();
}

}  // namespace tellora
