#include "directory_image.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace tellora {

namespace {

// Reads the file byte by byte from memory or, in blocks, from an open file.
class ByteReader {
 public:
  explicit ByteReader(std::string_view bytes)
      : next_(reinterpret_cast<const unsigned char*>(bytes.data())), end_(next_ + bytes.size()) {}
  // The block is not cleared first: only what a read fills is touched, so
  // that a small file costs no more memory than it holds.
  explicit ByteReader(int fd) : fd_(fd), buffer_(new unsigned char[BlockBytes]) {}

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
    return true;
  }

  const unsigned char* next_ = nullptr;
  const unsigned char* end_ = nullptr;
  int fd_ = -1;
  int error_ = 0;
  static constexpr std::size_t BlockBytes = 16 * 1024;
  std::unique_ptr<unsigned char[]> buffer_;
};

Directory ReadDirectory(ByteReader& in, LoadRules rules) {
  Directory directory;
  int high = in.Next();
  int low = high < 0 ? -1 : in.Next();
  // Read unsigned: a high byte of 128 or more is a large count, capped
  // below, not a negative one that would drop every person.
  int count = low < 0 ? 0 : std::min(256 * high + low, DirectoryCapacity);
  for (int i = 0; i < count; ++i) {
    if (rules == LoadRules::TextMode && in.AtEnd()) break;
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

Directory ReadDirectoryFrom(int fd, LoadRules rules, int& error) {
  ByteReader in(fd);
  Directory directory = ReadDirectory(in, rules);
  error = in.Error();
  return directory;
}

std::string DirectoryBytes(const Directory& directory) {
  std::string bytes;
  PutImage(directory, [&](std::string_view piece) { bytes += piece; });
  return bytes;
}

}  // namespace tellora
