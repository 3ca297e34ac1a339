#include "core/directory_digest.h"

#include <unistd.h>

#include <cerrno>
#include <memory>

// The library's own code compiled in, so that no program needs it at run
// time: xxHash's XXH3, some gigabytes a second.
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace tellora {

struct BytesDigest::State {
  XXH3_state_t Hash;
};

BytesDigest::BytesDigest() : state_(std::make_unique<State>()) { XXH3_64bits_reset(&state_->Hash); }

BytesDigest::~BytesDigest() = default;

void BytesDigest::Add(std::string_view bytes) {
  XXH3_64bits_update(&state_->Hash, bytes.data(), bytes.size());
}

std::uint64_t BytesDigest::Value() const { return XXH3_64bits_digest(&state_->Hash); }

int DigestOfFile(int fd, std::uint64_t& digest) {
  BytesDigest bytes;
  // Not cleared first: only what a read fills is touched, so that a small
  // file costs no more memory than it holds.
  constexpr std::size_t BlockBytes = 16 * 1024;
  const std::unique_ptr<char[]> buffer(new char[BlockBytes]);
  for (off_t at = 0;;) {
    const ssize_t got = ::pread(fd, buffer.get(), BlockBytes, at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) break;
    bytes.Add(std::string_view(buffer.get(), static_cast<std::size_t>(got)));
    at += got;
  }
  digest = bytes.Value();
  return 0;
}

std::uint64_t PersonsDigest(const Directory& directory) {
  // The finishing step of splitmix64, so that fields shape every bit.
  auto mix = [](std::uint64_t x) {
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
    return x ^ (x >> 31);
  };
  std::uint64_t sum = 0;
  for (const Person& person : directory.Persons()) {
    std::uint64_t hash = 0;
    for (Field field : FileOrder) {
      const std::string& text = person.FieldText(field);
      hash = mix(hash ^ XXH3_64bits(text.data(), text.size()));
    }
    sum += hash;
  }
  return sum;
}

}  // namespace tellora
