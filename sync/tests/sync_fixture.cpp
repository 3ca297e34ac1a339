#include "sync/tests/sync_fixture.h"

#include <algorithm>

#include "core/directory_file.h"
#include "sync/card_mapping.h"
#include "tests/support/program_process.h"
#include "tests/support/test_persons.h"

namespace tellora::sync::testing {

using tellora::testing::ProgramProcess;
using tellora::testing::ProgramStart;

ProgramRun SyncTest::RunCard(const std::vector<std::string>& arguments,
                             const std::optional<std::string>& password) {
  std::vector<std::string> command = {TELLORA_TLRCARD};
  command.insert(command.end(), arguments.begin(), arguments.end());
  ProgramStart start{folder_.Path()};
  start.Environment = {{"XDG_STATE_HOME", (folder_ / "state").string()},
                       {"TELLORA_PASSWORD", password},
                       {"TELLORA_FILE", std::nullopt},
                       {"HOME", folder_.Path().string()}};
  ProgramProcess process(command, start);
  ProgramRun run;
  run.ExitCode = process.Wait(std::chrono::seconds(120));
  run.Output = process.Output();
  run.Errors = process.Errors();
  return run;
}

ProgramRun SyncTest::Sync(const std::vector<std::string>& extra, const std::string& url) {
  std::vector<std::string> arguments = {"--file", folder_.File().string(), "sync", "--user",
                                        TestUser};
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  arguments.push_back(url.empty() ? BookUrl() : url);
  return RunCard(arguments);
}

void SyncTest::WriteDirectory(const std::vector<Person>& persons) {
  tellora::testing::WriteFile(folder_.File(), tellora::testing::FileImage(persons));
}

std::vector<Person> SyncTest::Directory() const {
  return ParseDirectory(tellora::testing::ReadFile(folder_.File()), LoadRules::TextMode).Persons();
}

std::vector<Person> SyncTest::ServerPersons(const std::string& book) {
  std::vector<Person> persons;
  for (const StoredCard& card : server_.Cards(book))
    persons.push_back(ReadCard(card.Text, Charset::Cp437).Fields);
  return Sorted(persons);
}

std::vector<Person> SyncTest::Sorted(std::vector<Person> persons) {
  std::sort(persons.begin(), persons.end(), [](const Person& a, const Person& b) {
    return std::tie(a.Surname, a.FirstNames, a.Phone) < std::tie(b.Surname, b.FirstNames, b.Phone);
  });
  return persons;
}

std::string CardOf(const std::string& surname, const std::string& firstNames,
                   const std::string& phone, const std::string& email, const std::string& uid) {
  std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + uid + "\r\nN:" + surname + ";" +
                     firstNames + ";;;\r\nFN:" + firstNames + " " + surname + "\r\n";
  if (!phone.empty()) card += "TEL;TYPE=CELL:" + phone + "\r\n";
  if (!email.empty()) card += "EMAIL;TYPE=INTERNET:" + email + "\r\n";
  return card + "END:VCARD\r\n";
}

Person PersonOf(const std::string& surname, const std::string& firstNames, const std::string& phone,
                const std::string& email) {
  Person person = tellora::testing::Named(surname, firstNames);
  person.Phone = phone;
  person.EMail = email;
  return person;
}

}  // namespace tellora::sync::testing
