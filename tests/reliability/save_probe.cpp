// Loads TLRCARD.DAT at a path under one program's rules and saves a fixed
// directory of two persons over it, as the user running it may. Prints
// what it found and what the save said; exits 0 when the save worked,
// 1 when it failed. The permission tests run it as another user.
#include <cstdio>
#include <cstring>

#include "core/directory_file.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <file> text|windows\n", argv[0]);
    return 2;
  }
  using namespace tellora;
  const LoadRules rules =
      std::strcmp(argv[2], "windows") == 0 ? LoadRules::Windows : LoadRules::TextMode;
  DirectoryFile file(argv[1], rules);
  Directory directory = file.Load();
  const char* state = file.State() == FileState::Read      ? "read"
                      : file.State() == FileState::Missing ? "missing"
                                                           : "unreadable";
  std::printf("loaded %d persons, file %s\n", directory.Count(), state);
  Directory next(rules == LoadRules::Windows ? IndexBase::FromZero : IndexBase::FromOne);
  next.Append(Person{"Probe", "Written", "", "", "", ""});
  next.Append(DefaultPerson());
  SaveResult result = file.Save(next);
  std::printf("%s\n", result.Message().c_str());
  return result.Ok() ? 0 : 1;
}
