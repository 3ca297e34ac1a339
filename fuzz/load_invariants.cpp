#include "fuzz/load_invariants.h"

#include <algorithm>

namespace tellora::fuzz {

namespace {

// The reading rules step by step, one byte at a time, as a second opinion
// on the loader's block reads.
Directory ReadByTheRules(std::string_view bytes, LoadRules rules) {
  const bool windows = rules == LoadRules::Windows;
  Directory directory;
  std::size_t at = 0;
  auto atEnd = [&] { return at == bytes.size(); };
  auto next = [&] { return static_cast<unsigned char>(bytes[at++]); };
  int count = 0;
  if (bytes.size() >= 2) {
    const int high = next();
    count = 256 * high + next();
  }
  // A count above the capacity: the persons there, none made up.
  const bool toTheEnd = !windows || count > DirectoryCapacity;
  for (int i = 0; i < std::min(count, DirectoryCapacity); ++i) {
    if (toTheEnd && atEnd()) break;
    Person person;
    for (Field field : FileOrder) {
      std::string& text = person.FieldText(field);
      while (!atEnd()) {
        const unsigned char byte = next();
        if (byte == 0) break;
        if (text.size() < MaxFieldBytes) text.push_back(static_cast<char>(byte));
      }
    }
    directory.Append(std::move(person));
  }
  if (windows && directory.IsEmpty()) directory.Append(DefaultPerson());
  return directory;
}

std::string FieldFault(const Directory& directory) {
  for (const Person& person : directory.Persons()) {
    for (Field field : FileOrder) {
      const std::string& text = person.FieldText(field);
      if (text.size() > MaxFieldBytes) return "a field holds more than 255 bytes";
      if (text.find('\0') != std::string::npos) return "a field holds the byte 0";
    }
  }
  return "";
}

}  // namespace

std::string LoadInvariantBroken(std::string_view bytes, LoadRules rules) {
  const Directory loaded = ParseDirectory(bytes, rules);
  if (loaded.Count() > DirectoryCapacity) return "more persons than the capacity";
  if (rules == LoadRules::Windows && loaded.IsEmpty()) return "an empty windowed directory";
  if (std::string fault = FieldFault(loaded); !fault.empty()) return fault;
  if (loaded.Persons() != ReadByTheRules(bytes, rules).Persons())
    return "persons differ from the reading rules";
  const std::string saved = DirectoryBytes(loaded);
  const Directory again = ParseDirectory(saved, rules);
  if (again.Persons() != loaded.Persons()) return "a save and a load change the persons";
  if (DirectoryBytes(again) != saved) return "a second save gives other bytes";
  // Every file either program writes is read whole by the other (the
  // windowed one shows its default person for an empty directory).
  const LoadRules other = rules == LoadRules::Windows ? LoadRules::TextMode : LoadRules::Windows;
  const Directory across = ParseDirectory(saved, other);
  const bool defaultOnly = other == LoadRules::Windows && loaded.IsEmpty() && across.Count() == 1 &&
                           across[0] == DefaultPerson();
  if (!defaultOnly && across.Persons() != loaded.Persons())
    return "the other program reads other persons from the saved file";
  return "";
}

}  // namespace tellora::fuzz
