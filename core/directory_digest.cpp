#include "directory_digest.h"

#include <functional>
#include <string_view>

namespace tellora {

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
    for (Field field : FileOrder)
      hash = mix(hash ^ std::hash<std::string_view>{}(person.FieldText(field)));
    sum += hash;
  }
  return sum;
}

}  // namespace tellora
