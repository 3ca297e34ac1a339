/*
 * Runs the real tlrcard program on a directory file in a temporary folder and reads both sides
 * back as Person lists that a test can compare. A place names a folder below the test's own, with
 * its directory file and its sync state in it, so two places act like two computers sharing one
 * server. Sync() puts the arguments together, and RunCard() starts the process with the variables
 * of StartIn() and waits for it to end. The free functions at the end build cards and persons and
 * pick the kept-aside file's path out of a run's messages.
 */
#include "sync/tests/sync_fixture.h"

#include <algorithm>

#include "core/directory_file.h"
#include "sync/card_mapping.h"
#include "tests/support/program_process.h"
#include "tests/support/test_persons.h"

namespace tellora::sync::testing {

using tellora::testing::ProgramProcess;
using tellora::testing::ProgramStart;

// The folder is made here, so a test can write to a place before any program has run in it. An
// empty place gives the test's folder itself.
std::filesystem::path SyncTest::FileIn(const std::string& place) const {
  std::filesystem::create_directories(folder_.Path() / place);
  return folder_.Path() / place / DirectoryFileName;
}

ProgramStart SyncTest::StartIn(const std::string& place,
                               const std::optional<std::string>& password) {
  ProgramStart start{folder_.Path()};
  // The state lies below the place, while HOME is the test's folder whatever the place: a .netrc
  // that a test writes there serves them all.
  start.Environment = {{"XDG_STATE_HOME", (folder_.Path() / place / "state").string()},
                       {"TELLORA_PASSWORD", password},
                       {"TELLORA_CHARSET", std::nullopt},
                       {"TELLORA_FILE", std::nullopt},
                       {"HOME", folder_.Path().string()}};
  return start;
}

ProgramRun SyncTest::RunCard(const std::vector<std::string>& arguments,
                             const std::optional<std::string>& password, const std::string& place) {
  std::vector<std::string> command = {TELLORA_TLRCARD};
  command.insert(command.end(), arguments.begin(), arguments.end());
  ProgramProcess process(command, StartIn(place, password));
  ProgramRun run;
  // The wait comes first: read any sooner, the two texts could lack what the program had yet to
  // write.
  run.ExitCode = process.Wait(std::chrono::seconds(120));
  run.Output = process.Output();
  run.Errors = process.Errors();
  return run;
}

std::vector<std::string> SyncTest::SyncArguments(const std::string& url, const std::string& place) {
  // The program's path comes first here, unlike in Sync(), whose list goes through RunCard() and
  // gets the path there. The password is not among the arguments: it travels in the environment
  // that StartIn() gives.
  return {TELLORA_TLRCARD, "--file", FileIn(place).string(), "sync", "--user", TestUser, url};
}

ProgramRun SyncTest::Sync(const std::vector<std::string>& extra, const std::string& url,
                          const std::string& place) {
  std::vector<std::string> arguments = {"--file", FileIn(place).string(), "sync", "--user",
                                        TestUser};
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  arguments.push_back(url.empty() ? BookUrl() : url);
  return RunCard(arguments, TestPassword, place);
}

void SyncTest::WriteDirectory(const std::vector<Person>& persons, const std::string& place) {
  tellora::testing::WriteFile(FileIn(place), tellora::testing::FileImage(persons));
}

std::vector<Person> SyncTest::Directory(const std::string& place) const {
  return ParseDirectory(tellora::testing::ReadFile(FileIn(place)), LoadRules::TextMode).Persons();
}

std::vector<Person> SyncTest::ServerPersons(const std::string& book) {
  std::vector<Person> persons;
  // Cards become code page 437 bytes, while Directory() gives the file's bytes as they are, so
  // letters beyond ASCII compare equal only if the file is in that code page.
  for (const StoredCard& card : server_.Cards(book))
    persons.push_back(ReadCard(card.Text, Charset::Cp437).Fields);
  return Sorted(persons);
}

std::vector<Person> SyncTest::Sorted(std::vector<Person> persons) {
  std::sort(persons.begin(), persons.end(), [](const Person& a, const Person& b) {
    // The order is by bytes, and e-mail, address and comments play no part: persons alike in all
    // three keys may come out in either order.
    return std::tie(a.Surname, a.FirstNames, a.Phone) < std::tie(b.Surname, b.FirstNames, b.Phone);
  });
  return persons;
}

std::string ServerName(const ::testing::TestParamInfo<ServerKind>& server) {
  // Without a default, a compiler can warn when a new kind is not handled here.
  switch (server.param) {
    case ServerKind::Radicale: return "Radicale";
    case ServerKind::Xandikos: return "Xandikos";
    case ServerKind::RadicaleTls: break;
  }
  return "RadicaleTls";
}

std::string CardOf(const std::string& surname, const std::string& firstNames,
                   const std::string& phone, const std::string& email, const std::string& uid) {
  // The texts go in unescaped: a semicolon in a surname would start N's next component.
  std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + uid + "\r\nN:" + surname + ";" +
                     firstNames + ";;;\r\nFN:" + firstNames + " " + surname + "\r\n";
  if (!phone.empty()) card += "TEL;TYPE=CELL:" + phone + "\r\n";
  if (!email.empty()) card += "EMAIL;TYPE=INTERNET:" + email + "\r\n";
  return card + "END:VCARD\r\n";
}

std::filesystem::path KeptAsideFileNamedIn(const std::string& errors) {
  constexpr std::string_view Named = "kept aside in ";
  const std::size_t at = errors.find(Named);
  if (at == std::string::npos) return {};
  const std::size_t start = at + Named.size();
  // With "kept aside in /t/a.vcf: Alan" the path starts at 14 and the colon is at 22, so 8
  // characters are taken. Where no ": " follows, the count becomes huge and substr() gives the
  // rest of the text.
  return errors.substr(start, errors.find(": ", start) - start);
}

Person PersonOf(const std::string& surname, const std::string& firstNames, const std::string& phone,
                const std::string& email) {
  Person person = tellora::testing::Named(surname, firstNames);
  person.Phone = phone;
  person.EMail = email;
  return person;
}

}  // namespace tellora::sync::testing
