/*
 * Builds persons and directories for tests, from a few named by hand to ones full of random bytes.
 * Lists of persons become a Directory through DirectoryOf and file bytes through FileImage, both
 * keeping the order given. FullDirectory fills its fields from a seeded generator instead, so a
 * failing case can be repeated with the same count and seed.
 */
#include "tests/support/test_persons.h"

#include <array>
#include <random>

#include "core/directory_file.h"

namespace tellora::testing {

Person Named(std::string surname, std::string firstNames) {
  Person person;
  person.Surname = std::move(surname);
  person.FirstNames = std::move(firstNames);
  return person;
}

std::vector<Person> NumberedPersons(int count) {
  std::vector<Person> persons;
  for (int i = 1; i <= count; ++i) {
    std::string number = std::to_string(i);
    // Pads to four digits: 7 becomes "0007". The min keeps the unsigned subtraction from wrapping,
    // so 12345 stays as it is.
    number.insert(0, 4 - std::min<std::size_t>(number.size(), 4), '0');
    persons.push_back(Named("P" + number, "F" + number));
  }
  return persons;
}

std::vector<Person> SampleDirectory() {
  Person ada = Named("Byron", "Ada");
  ada.Address = "12 St James's Square\r\nLondon SW1";
  ada.Phone = "(020) 7946-0018";
  ada.EMail = "ADA@ENGINE.ORG";
  ada.Comments = "Notes on the analytical engine.\r\nWrites programs for it.";
  return {Named("Turing", "Alan"), ada, Named("de la Cruz", "Ana"), Named("Hopper", "Grace")};
}

Directory DirectoryOf(const std::vector<Person>& persons) {
  Directory directory;
  for (const Person& person : persons) directory.Append(person);
  return directory;
}

std::string FileImage(const std::vector<Person>& persons) {
  return DirectoryBytes(DirectoryOf(persons));
}

Directory FullDirectory(int count, std::uint32_t seed) {
  // Matched by index with FileOrder, so a change in the order of the fields there needs the same
  // change here.
  constexpr std::array<std::size_t, 6> capacities = {30, 30, 255, 38, 38, 255};
  // One generator serves the whole directory; seeding it anew for each person would make them all
  // alike.
  std::mt19937 random(seed);
  // Zero is left out, so no field contains a NUL byte. The distribution is over int because the
  // standard does not allow char types there.
  std::uniform_int_distribution<int> byte(1, 255);
  Directory directory;
  for (int i = 0; i < count; ++i) {
    Person person;
    for (std::size_t f = 0; f < FileOrder.size(); ++f) {
      std::string& text = person.FieldText(FileOrder[f]);
      for (std::size_t n = 0; n < capacities[f]; ++n)
        text.push_back(static_cast<char>(byte(random)));
    }
    directory.Append(std::move(person));
  }
  return directory;
}

}  // namespace tellora::testing
