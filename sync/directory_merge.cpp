/*
 * Merges the changes a sync made to a directory into a copy that was saved meanwhile, person by
 * person. MergedDirectory() pairs each person of base with its counterpart in ours, through
 * origins, and in theirs, through MatchPersons(). Where both still have the person, MergedPerson()
 * settles it field by field. Persons that find no place in theirs are collected and go at the end.
 */
#include "sync/directory_merge.h"

#include "interchange/contact.h"
#include "sync/person_matching.h"

namespace tellora::sync {

namespace {

// A person both changed: theirs, with our changes to other fields; false
// when our value of a field both changed has no room in the comments.
bool MergedPerson(const Person& base, const Person& ours, Person& theirs) {
  // Worked on as a copy, so that theirs is untouched when false is returned.
  Person merged = theirs;
  for (Field field : FileOrder) {
    const std::string& mine = ours.FieldText(field);
    const std::string& other = theirs.FieldText(field);
    if (mine == base.FieldText(field) || mine == other) continue;
    if (other == base.FieldText(field)) {
      merged.FieldText(field) = mine;
      continue;
    }
    std::string line = std::string("On the server, ") + interchange::FieldName(field) + ": ";
    // Keeps the value on one line: a CR LF becomes a comma and a blank.
    for (char c : mine) line += c == '\r' ? ',' : c == '\n' ? ' ' : c;
    std::string& comments = merged.Comments;
    const std::string longer = comments + (comments.empty() ? "" : "\r\n") + line;
    if (longer.size() > MaxFieldBytes) return false;
    comments = longer;
  }
  theirs = std::move(merged);
  return true;
}

}  // namespace

Directory MergedDirectory(const Directory& base, const Directory& ours,
                          const std::vector<int>& origins, const Directory& theirs) {
  std::vector<const Person*> basePersons;
  for (const Person& person : base.Persons()) basePersons.push_back(&person);
  const std::vector<int> inTheirs = MatchPersons(theirs.Persons(), basePersons);
  // A null left here means the sync removed that person.
  std::vector<const Person*> inOurs(basePersons.size(), nullptr);
  std::vector<Person> added;
  for (std::size_t place = 0; place < origins.size(); ++place) {
    if (origins[place] >= 0)
      inOurs[static_cast<std::size_t>(origins[place])] = &ours.Persons()[place];
    else
      added.push_back(ours.Persons()[place]);
  }
  // Optionals let a person be dropped without moving the others, whose indexes inTheirs still
  // uses.
  std::vector<std::optional<Person>> result(theirs.Persons().begin(), theirs.Persons().end());
  for (std::size_t place = 0; place < basePersons.size(); ++place) {
    const Person& was = *basePersons[place];
    const Person* mine = inOurs[place];
    const int other = inTheirs[place];
    if (other < 0) {
      if (mine != nullptr && *mine != was) added.push_back(*mine);  // changed here, removed there
      continue;
    }
    std::optional<Person>& theirsNow = result[static_cast<std::size_t>(other)];
    if (mine == nullptr) {
      if (*theirsNow == was) theirsNow.reset();  // removed by the sync, unchanged there
    } else if (!MergedPerson(was, *mine, *theirsNow)) {
      added.push_back(*mine);
    }
  }
  // Starts from theirs to keep whatever else the directory holds besides its persons.
  Directory merged = theirs;
  merged.Persons().clear();
  for (std::optional<Person>& person : result)
    if (person) merged.Persons().push_back(std::move(*person));
  for (Person& person : added) merged.Persons().push_back(std::move(person));
  return merged;
}

}  // namespace tellora::sync
