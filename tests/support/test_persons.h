#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/directory.h"

namespace tellora::testing {

// Named() is a person with these names and four empty fields.
Person Named(std::string surname, std::string firstNames);

// NumberedPersons() are P0001, F0001 to Pnnnn, Fnnnn, in that order.
std::vector<Person> NumberedPersons(int count);

// SampleDirectory() is four persons in file order, the first in surname
// order (Ada Byron) with all four detail fields filled: the directory of
// the text program's main screen golden file.
std::vector<Person> SampleDirectory();

// DirectoryOf() holds the persons in the order given.
Directory DirectoryOf(const std::vector<Person>& persons);

// FileImage() is the TLRCARD.DAT of the persons in the order given.
std::string FileImage(const std::vector<Person>& persons);

// FullDirectory() is a directory of `count` persons whose fields are filled
// to the text program's capacities (30, 30, 255, 38, 38, 255) with bytes 1
// to 255 that differ from person to person and from seed to seed.
Directory FullDirectory(int count, std::uint32_t seed);

}  // namespace tellora::testing
