#include "program_fixture.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "textmode/program/text_program.h"

namespace tellora::textmode::testing {

Person Named(std::string surname, std::string firstNames) {
  Person person;
  person.Surname = std::move(surname);
  person.FirstNames = std::move(firstNames);
  return person;
}

std::vector<Person> NumberedPersons(int n) {
  std::vector<Person> persons;
  for (int i = 1; i <= n; ++i) {
    std::string number = std::to_string(i);
    number.insert(0, 4 - number.size(), '0');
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

void ProgramTest::Start(const std::vector<Person>& persons) {
  tellora::Directory directory(IndexBase::FromOne);
  for (const Person& person : persons) directory.Append(person);
  StartUp(program, std::move(directory));
}

bool ProgramTest::Run() {
  try {
    MainLoop(program);
    return true;
  } catch (const KeyboardClosed&) {
    return false;
  }
}

void ProgramTest::Keys(std::initializer_list<std::uint8_t> scanCodes) {
  for (std::uint8_t code : scanCodes) console.PressExtended(code);
}

std::vector<std::string> ProgramTest::Surnames() {
  std::vector<std::string> surnames;
  for (const Person& person : program.State.Directory.Persons()) surnames.push_back(person.Surname);
  return surnames;
}

TemporaryFolder::TemporaryFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tellora-text-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
  path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace tellora::textmode::testing
