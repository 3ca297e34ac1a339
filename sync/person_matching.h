#pragma once

#include <string>
#include <vector>

#include "core/person.h"

namespace tellora::sync {

// AllFieldsKey() is one string that two persons share when all six of
// their fields are equal.
std::string AllFieldsKey(const Person& person);

// MatchPersons() finds, for each person as last synced, the person of the
// directory that it has become, or -1 when none has (it was removed).
// The file keeps no identifier, so the fields tell: first a person equal
// in all six fields; then one with the same surname and first names;
// then one with the same address, telephone, e-mail and comments, so
// that a rename alone is no removal and addition. The last two count only
// where the key is unique among the persons not yet matched on both
// sides; each person of the directory matches at most one.
std::vector<int> MatchPersons(const std::vector<Person>& directory,
                              const std::vector<const Person*>& lastSynced);

}  // namespace tellora::sync
