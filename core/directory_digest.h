#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "core/directory.h"

namespace tellora {

// A digest of bytes given a piece at a time: the same for the same bytes
// however they are cut, and another for other bytes but by a chance too
// small to count. It tells whether a file still holds what was read, or
// what a save would write; it guards against mistakes, not against whoever
// may write the file.
class BytesDigest {
 public:
  BytesDigest();
  ~BytesDigest();
  BytesDigest(const BytesDigest&) = delete;
  BytesDigest& operator=(const BytesDigest&) = delete;

  // Add() takes the next piece.
  void Add(std::string_view bytes);
  // Value() is the digest of every piece added so far.
  std::uint64_t Value() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// DigestOfFile() reads an open file from its start to its end into
// `digest`: 0, or the errno value of a read that failed.
int DigestOfFile(int fd, std::uint64_t& digest);

// PersonsDigest() is a digest of a directory's persons whatever their
// order: the sum of one hash of each person's fields.
std::uint64_t PersonsDigest(const Directory& directory);

}  // namespace tellora
