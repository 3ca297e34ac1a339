#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/directory.h"

namespace tellora {

// Whose reading rules a load follows. The text program keeps the persons
// read before the file ended; the windowed one creates Count persons, and
// the default person when the file gave none.
enum class LoadRules { TextMode, Windows };

// ParseDirectory() reads a directory from the bytes of a file.
Directory ParseDirectory(std::string_view bytes, LoadRules rules);

// ReadDirectoryFrom() reads a directory from an open file, a block at a
// time, and the file on to its end for the digest of all it holds;
// `error` is then 0, or the errno value of a read that failed.
Directory ReadDirectoryFrom(int fd, LoadRules rules, std::uint64_t& digest, int& error);

// DirectoryBytes() is the file image of a directory: the count, high byte
// first, then every field followed by a byte 0.
std::string DirectoryBytes(const Directory& directory);

// ImageSize() is the number of bytes of a directory's file image.
std::size_t ImageSize(const Directory& directory);

// ImageDigest() is the digest of a directory's file image, the bytes that
// a save of it writes.
std::uint64_t ImageDigest(const Directory& directory);

// PutImage() hands the file image of a directory to `put`, a piece at a
// time, so that a writer needs no copy of the whole image.
template <typename Put>
void PutImage(const Directory& directory, Put&& put) {
  const int count = directory.Count();
  const char countBytes[2] = {static_cast<char>(count / 256), static_cast<char>(count % 256)};
  put(std::string_view(countBytes, 2));
  for (const Person& person : directory.Persons()) {
    for (Field field : FileOrder) {
      put(std::string_view(person.FieldText(field)));
      put(std::string_view("", 1));
    }
  }
}

// PutImageInBlocks() hands the file image to `put` in blocks of 64 KiB
// (the last one shorter), for a writer or a digest that does best with
// few large pieces.
template <typename Put>
void PutImageInBlocks(const Directory& directory, Put&& put) {
  constexpr std::size_t BlockBytes = 64 * 1024;
  std::string block;
  block.reserve(BlockBytes);
  PutImage(directory, [&](std::string_view piece) {
    // No piece is longer than a field and its 0, far below a block.
    if (block.size() + piece.size() > BlockBytes) {
      put(std::string_view(block));
      block.clear();
    }
    block.append(piece);
  });
  if (!block.empty()) put(std::string_view(block));
}

}  // namespace tellora
