#include "sync/person_matching.h"

#include <functional>
#include <map>
#include <string>

namespace tellora::sync {

namespace {

using Key = std::function<std::string(const Person&)>;

std::string KeyOf(const Person& person, std::initializer_list<Field> fields) {
  std::string key;
  for (Field field : fields) {
    key += person.FieldText(field);
    key.push_back('\0');  // no field holds a byte 0
  }
  return key;
}

std::string Names(const Person& person) {
  return KeyOf(person, {Field::Surname, Field::FirstNames});
}
std::string Details(const Person& person) {
  return KeyOf(person, {Field::Address, Field::Phone, Field::EMail, Field::Comments});
}

// The unmatched of one side, by key.
template <typename Item>
std::map<std::string, std::vector<int>> ByKey(
    const std::vector<Item>& items, const std::vector<bool>& matched,
    const std::function<const Person&(const Item&)>& person, const Key& key) {
  std::map<std::string, std::vector<int>> byKey;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (!matched[i]) byKey[key(person(items[i]))].push_back(static_cast<int>(i));
  return byKey;
}

class Matcher {
 public:
  Matcher(const std::vector<Person>& directory, const std::vector<const Person*>& lastSynced)
      : directory_(directory),
        last_(lastSynced),
        match_(lastSynced.size(), -1),
        taken_(directory.size(), false),
        done_(lastSynced.size(), false) {}

  // Pairs the two sides' persons of equal keys, in order, or only where
  // each side has the key once.
  void Pair(const Key& key, bool onlyUnique) {
    auto persons = ByKey<Person>(
        directory_, taken_, [](const Person& person) -> const Person& { return person; }, key);
    auto synced = ByKey<const Person*>(
        last_, done_, [](const Person* const& person) -> const Person& { return *person; }, key);
    for (const auto& [value, records] : synced) {
      auto found = persons.find(value);
      if (found == persons.end()) continue;
      const std::vector<int>& candidates = found->second;
      if (onlyUnique && (records.size() != 1 || candidates.size() != 1)) continue;
      for (std::size_t i = 0; i < records.size() && i < candidates.size(); ++i) {
        match_[static_cast<std::size_t>(records[i])] = candidates[i];
        done_[static_cast<std::size_t>(records[i])] = true;
        taken_[static_cast<std::size_t>(candidates[i])] = true;
      }
    }
  }

  std::vector<int> Matches() const { return match_; }

 private:
  const std::vector<Person>& directory_;
  const std::vector<const Person*>& last_;
  std::vector<int> match_;
  std::vector<bool> taken_;
  std::vector<bool> done_;
};

}  // namespace

std::string AllFieldsKey(const Person& person) {
  return KeyOf(person, {Field::Surname, Field::FirstNames, Field::Address, Field::Phone,
                        Field::EMail, Field::Comments});
}

std::vector<int> MatchPersons(const std::vector<Person>& directory,
                              const std::vector<const Person*>& lastSynced) {
  Matcher matcher(directory, lastSynced);
  matcher.Pair(AllFieldsKey, false);
  matcher.Pair(Names, true);
  matcher.Pair(Details, true);
  return matcher.Matches();
}

}  // namespace tellora::sync
