#include "interchange/import_merge.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <unordered_map>

#include "interchange/person_fitting.h"

namespace tellora::interchange {

namespace {

std::size_t PersonHash(const Person& person) {
  std::size_t hash = 0;
  for (Field field : FileOrder)
    hash = hash * 31 + std::hash<std::string>()(person.FieldText(field));
  return hash;
}

class Merger {
 public:
  Merger(const Directory& directory, const ImportOptions& options) : options_(options) {
    outcome_.Result = directory;
    for (const Person& person : outcome_.Result.Persons())
      known_.emplace(PersonHash(person), KnownPerson{&person, nullptr});
  }

  void Take(const Contact& contact, std::size_t place) {
    ++outcome_.Read;
    FittedPerson fitted = FitPerson(contact, options_.FileCharset, options_.Others);
    outcome_.CharactersLost += fitted.Characters.size();
    const std::size_t hash = PersonHash(fitted.Fields);
    const bool whole = fitted.Characters.empty() && fitted.Cuts.empty() &&
                       contact.PassedOver.empty() && contact.NotKept.empty();
    if (const KnownPerson* known = KnownAsIs(contact, fitted.Fields, hash)) {
      Skip(contact, fitted, *known, whole);
      if (!whole) outcome_.NotWhole.push_back(place);
      return;
    }
    if (!fitted.TooLong.empty() && options_.Rule == ImportRule::Tolerant) ++outcome_.Cut;
    Tell(contact, fitted);
    if (!whole) outcome_.NotWhole.push_back(place);
    outcome_.Added.push_back(place);
    persons_.push_back(std::move(fitted.Fields));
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
  // What the contact lost: notices, or under the strict rule problems.
  void Tell(const Contact& contact, const FittedPerson& fitted) {
    const std::string where = ContactWhere(contact) + ": ";
    const bool strict = options_.Rule == ImportRule::Strict;
    std::vector<std::string>& told = strict ? outcome_.Problems : outcome_.Notices;
    if (strict)
      for (const auto& [field, length] : fitted.TooLong)
        told.push_back(where + FieldName(field) + " is " + std::to_string(length) +
                       " bytes, more than the " + std::to_string(MaxFieldBytes) + " a field holds");
    for (const std::string& loss : fitted.Characters) told.push_back(where + loss);
    if (!strict)
      for (const std::string& cut : fitted.Cuts) told.push_back(where + cut);
    for (const std::string& what : contact.PassedOver)
      told.push_back(where + what + (strict ? "" : ", not kept"));
    if (strict)
      for (const std::string& what : contact.NotKept)
        told.push_back(where + what + " has no place in a person");
  }

  // A person of the directory, or one added from a contact before.
  struct KnownPerson {
    const Person* Fields;
    const Contact* AddedFrom;  // nothing for one there already
  };

  // A contact equal in its six fields to a known person is not added. What
  // those fields do not hold of it (a photo, the rest of a long note) is
  // in that contact alone, so it is kept aside as an added one would be,
  // and the strict rule refuses it.
  void Skip(const Contact& contact, const FittedPerson& fitted, const KnownPerson& known,
            bool whole) {
    ++outcome_.Skipped;
    const std::string same = known.AddedFrom != nullptr
                                 ? "the same as " + ContactWhere(*known.AddedFrom)
                                 : std::string("already in the directory");
    if (whole || options_.Rule == ImportRule::Tolerant)
      outcome_.Notices.push_back(ContactWhere(contact) + ": skipped, " + same +
                                 (whole ? "" : ", and kept aside whole for what it holds more"));
    if (!whole && options_.Rule == ImportRule::Strict) Tell(contact, fitted);
  }

  // The person known with these fields; for a contact that gave no name,
  // also one with its fields but no name, as an export writes it.
  const KnownPerson* KnownAsIs(const Contact& contact, const Person& person,
                               std::size_t hash) const {
    if (const KnownPerson* known = Known(person, hash)) return known;
    if (!contact.NamedByFallback) return nullptr;
    Person unnamed = person;
    unnamed.Surname.clear();
    unnamed.FirstNames.clear();
    return Known(unnamed, PersonHash(unnamed));
  }

  const KnownPerson* Known(const Person& person, std::size_t hash) const {
    auto [first, last] = known_.equal_range(hash);
    auto found = std::find_if(first, last,
                              [&](const auto& entry) { return *entry.second.Fields == person; });
    return found == last ? nullptr : &found->second;
  }

  const ImportOptions& options_;
  ImportOutcome outcome_;
  // A deque, so that the persons stay where `known_` points as it grows.
  std::deque<Person> persons_;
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
  Merger merger(directory, options);
  for (std::size_t place = 0; place < contacts.size(); ++place) merger.Take(contacts[place], place);
  return merger.Finish();
}

}  // namespace tellora::interchange
