// The fuzzers' invariants on their seed files and on random bytes, so that
// every build checks them, not only the clang fuzzing one.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "fuzz/load_invariants.h"
#include "tests/reliability/reliability_support.h"

namespace tellora::reliability {
namespace {

namespace fs = std::filesystem;

constexpr LoadRules BothRules[] = {LoadRules::TextMode, LoadRules::Windows};

TEST(LoadInvariants, HoldOnEverySeedFile) {
  int files = 0;
  for (const char* target : {"fuzz_load_textmode", "fuzz_load_windows"}) {
    for (const auto& entry : fs::directory_iterator(fs::path(TELLORA_FUZZ_CORPUS) / target)) {
      const std::string bytes = ReadFile(entry.path());
      for (LoadRules rules : BothRules)
        EXPECT_EQ(fuzz::LoadInvariantBroken(bytes, rules), "") << entry.path().filename();
      ++files;
    }
  }
  EXPECT_GE(files, 10);
}

// Random files made mostly of small bytes, so that fields end often and
// counts, cut persons and long fields all come up.
TEST(LoadInvariants, HoldOnRandomFiles) {
  std::mt19937 random(4711);
  std::uniform_int_distribution<int> length(0, 3000);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> small(0, 3);
  for (int i = 0; i < 2000; ++i) {
    std::string bytes(static_cast<std::size_t>(length(random)), '\0');
    for (char& b : bytes) b = static_cast<char>(i % 2 == 0 ? small(random) : byte(random));
    if (bytes.size() >= 2 && i % 3 == 0) bytes[0] = static_cast<char>(small(random));
    for (LoadRules rules : BothRules)
      ASSERT_EQ(fuzz::LoadInvariantBroken(bytes, rules), "") << "random file " << i;
  }
}

}  // namespace
}  // namespace tellora::reliability
