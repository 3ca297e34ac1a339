#include "interchange/import_merge.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

namespace tellora::interchange {

namespace {

std::size_t PersonHash(const Person& person) {
  std::size_t hash = 0;
  for (Field field : FileOrder)
    hash = hash * 31 + std::hash<std::string>()(person.FieldText(field));
  return hash;
}

// Cuts a field to what the file keeps, never between the CR and LF of a
// line break.
void CutField(std::string& bytes) {
  bytes.resize(MaxFieldBytes);
  if (bytes.back() == '\r') bytes.pop_back();
}

class Merger {
 public:
  Merger(const Directory& directory, std::size_t contacts, const ImportOptions& options)
      : options_(options) {
    outcome_.Result = directory;
    // Room for every contact, so that the persons stay where `known_` points.
    persons_.reserve(contacts);
    for (const Person& person : outcome_.Result.Persons())
      known_.emplace(PersonHash(person), KnownPerson{&person, nullptr});
  }

  void Take(const Contact& contact, std::size_t place) {
    ++outcome_.Read;
    Person person = PersonOf(contact);
    const std::size_t hash = PersonHash(person);
    if (const KnownPerson* known = Known(person, hash)) {
      ++outcome_.Skipped;
      outcome_.Notices.push_back(ContactWhere(contact) + ": skipped, " +
                                 (known->AddedFrom != nullptr
                                      ? "the same as " + ContactWhere(*known->AddedFrom)
                                      : std::string("already in the directory")));
      return;
    }
    outcome_.Added.push_back(place);
    persons_.push_back(std::move(person));
    known_.emplace(hash, KnownPerson{&persons_.back(), &contact});
  }

  ImportOutcome Finish() {
    const int room = DirectoryCapacity - outcome_.Result.Count();
    if (static_cast<int>(persons_.size()) > room)
      outcome_.Problems.push_back(
          "no room: the directory holds " + std::to_string(outcome_.Result.Count()) + " of " +
          std::to_string(DirectoryCapacity) + " persons, so " + std::to_string(room) + " of the " +
          std::to_string(persons_.size()) + " new contacts would fit");
    if (outcome_.Ok())
      for (Person& person : persons_) outcome_.Result.Append(std::move(person));
    return std::move(outcome_);
  }

 private:
  Person PersonOf(const Contact& contact) {
    Person person;
    bool cut = false;
    for (Field field : FileOrder) {
      std::vector<std::string> lost;
      std::string& bytes = person.FieldText(field);
      bytes =
          BytesOfText(contact.Text.FieldText(field), options_.FileCharset, lost, options_.Others);
      for (const std::string& what : lost)
        outcome_.Notices.push_back(ContactWhere(contact) + ": " + FieldName(field) + ": " + what);
      if (bytes.size() <= MaxFieldBytes) continue;
      const std::string length = std::to_string(bytes.size());
      if (!options_.Cut) {
        outcome_.Problems.push_back(ContactWhere(contact) + ": " + FieldName(field) + " is " +
                                    length + " bytes, more than the " +
                                    std::to_string(MaxFieldBytes) + " a field holds");
        continue;
      }
      CutField(bytes);
      cut = true;
      outcome_.Notices.push_back(ContactWhere(contact) + ": " + FieldName(field) + " cut from " +
                                 length + " to " + std::to_string(bytes.size()) + " bytes");
    }
    if (cut) ++outcome_.Cut;
    return person;
  }

  // A person of the directory, or one added from a contact before.
  struct KnownPerson {
    const Person* Fields;
    const Contact* AddedFrom;  // nothing for one there already
  };

  const KnownPerson* Known(const Person& person, std::size_t hash) const {
    auto [first, last] = known_.equal_range(hash);
    auto found = std::find_if(first, last,
                              [&](const auto& entry) { return *entry.second.Fields == person; });
    return found == last ? nullptr : &found->second;
  }

  const ImportOptions& options_;
  ImportOutcome outcome_;
  std::vector<Person> persons_;
  // The persons there and those added, by the hash of their fields.
  std::unordered_multimap<std::size_t, KnownPerson> known_;
};

}  // namespace

std::string ContactWhere(const Contact& contact) {
  return contact.Input + ":" + std::to_string(contact.Line) + " (" + ContactName(contact.Text) +
         ")";
}

ImportOutcome ImportContacts(const Directory& directory, const std::vector<Contact>& contacts,
                             const ImportOptions& options) {
  Merger merger(directory, contacts.size(), options);
  for (std::size_t place = 0; place < contacts.size(); ++place) merger.Take(contacts[place], place);
  return merger.Finish();
}

}  // namespace tellora::interchange
