#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/person.h"
#include "sync/tests/card_server.h"
#include "tests/support/program_process.h"
#include "tests/support/test_files.h"

namespace tellora::sync::testing {

// What one run of tlrcard gave.
struct ProgramRun {
  std::optional<int> ExitCode;
  std::string Output;
  std::string Errors;
};

// A directory file, a state folder of its own and a real server, for
// tlrcard sync run as a user runs it.
class SyncTest : public ::testing::TestWithParam<ServerKind> {
 protected:
  SyncTest() : server_(GetParam()) {}

  // Sync() runs `tlrcard --file FILE sync --user ada [extra...] URL` on
  // the file of a place (a folder of the test's with a state of its own:
  // "" for the test's folder itself).
  ProgramRun Sync(const std::vector<std::string>& extra = {}, const std::string& url = "",
                  const std::string& place = "");
  // SyncArguments() are those arguments, for a process a test runs itself.
  std::vector<std::string> SyncArguments(const std::string& url, const std::string& place = "");
  // RunCard() runs tlrcard with these arguments and the test's variables.
  ProgramRun RunCard(const std::vector<std::string>& arguments,
                     const std::optional<std::string>& password = TestPassword,
                     const std::string& place = "");
  // StartIn() is how tlrcard starts for a place.
  tellora::testing::ProgramStart StartIn(const std::string& place,
                                         const std::optional<std::string>& password);

  std::filesystem::path FileIn(const std::string& place = "") const;
  void WriteDirectory(const std::vector<Person>& persons, const std::string& place = "");
  std::vector<Person> Directory(const std::string& place = "") const;
  // ServerPersons() are the book's cards as persons, in surname order.
  std::vector<Person> ServerPersons(const std::string& book = "book");
  // Sorted() is the persons in surname order, to compare the two sides.
  static std::vector<Person> Sorted(std::vector<Person> persons);

  std::string BookUrl() const { return server_.BookUrl("book"); }

  CardServer server_;
  tellora::testing::TemporaryFolder folder_;
};

// ServerName() names a server's test cases.
std::string ServerName(const ::testing::TestParamInfo<ServerKind>& server);

// A card of a person with these names, telephone and e-mail, as another
// client would write it (vCard 3.0, its own UID).
std::string CardOf(const std::string& surname, const std::string& firstNames,
                   const std::string& phone, const std::string& email, const std::string& uid);

// KeptAsideFileNamedIn() is the kept-aside file that a sync's messages
// name first, or "".
std::filesystem::path KeptAsideFileNamedIn(const std::string& errors);

// PersonOf() is a person with these fields, empty address and comments.
Person PersonOf(const std::string& surname, const std::string& firstNames, const std::string& phone,
                const std::string& email);

}  // namespace tellora::sync::testing
