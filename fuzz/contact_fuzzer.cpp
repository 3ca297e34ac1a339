// libFuzzer target for tlrcard's import of contacts, chosen when it is
// built: TELLORA_FUZZ_READER names the reader ("vcard", "csv"), and
// TELLORA_FUZZ_ROUND_TRIP makes it the round trip of import, export and
// import.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/contact_invariants.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
#ifdef TELLORA_FUZZ_ROUND_TRIP
  const std::string broken = tellora::fuzz::RoundTripBroken(bytes);
#else
  const std::string broken = tellora::fuzz::ContactInvariantBroken(bytes, TELLORA_FUZZ_READER);
#endif
  if (!broken.empty()) {
    std::fprintf(stderr, "import invariant broken: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
