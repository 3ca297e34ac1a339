// libFuzzer target for one program's load rules, chosen when it is built
// (TELLORA_FUZZ_WINDOWS_RULES for the windowed program's).
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/load_invariants.h"

namespace {

#ifdef TELLORA_FUZZ_WINDOWS_RULES
constexpr tellora::LoadRules Rules = tellora::LoadRules::Windows;
#else
constexpr tellora::LoadRules Rules = tellora::LoadRules::TextMode;
#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string broken = tellora::fuzz::LoadInvariantBroken(
      std::string_view(reinterpret_cast<const char*>(data), size), Rules);
  if (!broken.empty()) {
    std::fprintf(stderr, "load invariant broken: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
