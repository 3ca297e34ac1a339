// A sync cut short at every one of its requests (the connection dropped
// before the server sees it, or after the server has done it), or the
// program killed with SIGKILL while a request is under way and at random
// moments: the next sync completes, without duplicates and without loss,
// and both sides end as they would have without the fault.

#include <gtest/gtest.h>
#include <signal.h>

#include <random>
#include <thread>

#include "core/directory_file_name.h"
#include "sync/card_properties.h"
#include "sync/tests/sync_fixture.h"
#include "tests/support/program_process.h"
#include "tests/support/test_persons.h"

namespace tellora::sync::testing {
namespace {

using tellora::testing::ProgramProcess;

class SyncFaults : public SyncTest {
 protected:
  // A book and a directory linked by a first sync, then changed on both
  // sides in every way: added, changed, removed, and one field changed
  // on both. Gives the requests the sync of those changes starts from.
  int ChangedOnBothSides(const std::string& book) {
    server_.MakeBook(book);
    server_.PutCard(book, "grace.vcf", CardOf("Hopper", "Grace", "555 0101", "", "grace"));
    server_.PutCard(book, "alan.vcf", CardOf("Turing", "Alan", "0161 496 0000", "", "alan"));
    WriteDirectory({PersonOf("Byron", "Ada", "020 7946 0018", ""),
                    PersonOf("Turing", "Alan", "0161 496 0000", "")},
                   book);
    EXPECT_EQ(Sync({}, server_.BookUrl(book), book).ExitCode, 0);
    std::vector<Person> here;
    for (Person person : Directory(book)) {
      if (person.Surname == "Byron") continue;
      if (person.Surname == "Hopper") person.Phone = "555 0199";
      if (person.Surname == "Turing") person.Phone = "0161 496 1111";
      here.push_back(person);
    }
    here.push_back(PersonOf("Lamarr", "Hedy", "", "HEDY@EXAMPLE.ORG"));
    WriteDirectory(here, book);
    server_.PutCard(book, "alan.vcf", CardOf("Turing", "Alan", "0161 496 2222", "", "alan"));
    server_.PutCard(book, "marie.vcf", CardOf("Curie", "Marie", "01 44 27 00 00", "", "marie"));
    return server_.Requests();
  }

  // Both sides as the same changes synced without a fault leave them,
  // and the requests that sync took.
  void Reference() {
    const int start = ChangedOnBothSides("reference");
    ASSERT_EQ(Sync({}, server_.BookUrl("reference"), "reference").ExitCode, 0);
    requests_ = server_.Requests() - start;
    expected_ = Sorted(Directory("reference"));
    ASSERT_EQ(expected_.size(), 4u);
    ASSERT_EQ(ServerPersons("reference"), expected_);
  }

  // The next sync completes and leaves both sides as expected.
  void ExpectRecovered(const std::string& book) {
    const ProgramRun again = Sync({}, server_.BookUrl(book), book);
    ASSERT_EQ(again.ExitCode, 0) << again.Errors;
    EXPECT_EQ(Sorted(Directory(book)), expected_);
    EXPECT_EQ(ServerPersons(book), expected_);
  }

  // Kills a sync of the book while its first create waits at the server,
  // then lets that create reach the server, which then holds `cards`.
  void KillAtTheFirstCreate(std::size_t cards) {
    server_.HoldAt("PUT");
    ProgramProcess sync(SyncArguments(BookUrl()), StartIn("", TestPassword));
    server_.WaitUntilHeld();
    ::kill(sync.Id(), SIGKILL);
    EXPECT_EQ(sync.Wait(), -1);
    server_.Release();
    server_.NoCut();
    WaitFor([&] { return server_.Cards("book").size() >= cards; }, "the held create");
  }

  int requests_ = 0;
  std::vector<Person> expected_;
};

TEST_P(SyncFaults, AConnectionCutAtAnyRequestLosesNothing) {
  Reference();
  for (bool afterServer : {false, true}) {
    for (int request = 1; request <= requests_; ++request) {
      const std::string book =
          std::string(afterServer ? "after" : "before") + std::to_string(request);
      SCOPED_TRACE(book);
      const int start = ChangedOnBothSides(book);
      server_.CutAt(start + request, afterServer);
      const ProgramRun cut = Sync({}, server_.BookUrl(book), book);
      server_.NoCut();
      EXPECT_EQ(cut.ExitCode, 1) << cut.Errors;
      // What it tells as done is done: nothing here, nor a removal there
      // that did not happen.
      EXPECT_EQ(cut.Errors.find(" here: "), std::string::npos) << cut.Errors;
      if (cut.Errors.find("removed there: Ada Byron") != std::string::npos) {
        for (const Person& person : ServerPersons(book)) EXPECT_NE(person.Surname, "Byron");
      }
      ExpectRecovered(book);
    }
  }
}

TEST_P(SyncFaults, AKilledSyncLosesNothing) {
  Reference();
  std::mt19937 random(GetParam() == ServerKind::Radicale ? 1815 : 1906);
  for (int request = 1; request <= requests_; ++request) {
    const std::string book = "held" + std::to_string(request);
    SCOPED_TRACE(book);
    const int start = ChangedOnBothSides(book);
    server_.HoldAt(std::to_string(start + request));
    ProgramProcess sync(SyncArguments(server_.BookUrl(book), book), StartIn(book, TestPassword));
    server_.WaitUntilHeld();
    ::kill(sync.Id(), SIGKILL);
    EXPECT_EQ(sync.Wait(), -1);
    server_.Release();
    server_.NoCut();
    ExpectRecovered(book);
  }
  for (int trial = 0; trial < 6; ++trial) {
    const std::string book = "random" + std::to_string(trial);
    SCOPED_TRACE(book);
    ChangedOnBothSides(book);
    ProgramProcess sync(SyncArguments(server_.BookUrl(book), book), StartIn(book, TestPassword));
    // A moment anywhere in a sync's life, the saves of the file and the
    // state included.
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 150000));
    ::kill(sync.Id(), SIGKILL);
    sync.Wait();
    ExpectRecovered(book);
  }
}

// A sync killed once its first create reached the server, before it
// saved the state; then one person is changed here (in tlrtext, say) and
// the other removed before the next sync, which must find the card the
// first one made as the changed person's, and remove the other wherever
// it is.
TEST_P(SyncFaults, ACardMadeByAKilledSyncIsFoundAfterTheFileChanged) {
  WriteDirectory({PersonOf("Byron", "Ada", "020 7946 0018", ""),
                  PersonOf("Turing", "Alan", "0161 496 0000", "")});
  KillAtTheFirstCreate(1);
  std::vector<Person> here = Directory();
  here.pop_back();
  here.front().Phone += "9";
  WriteDirectory(here);
  const ProgramRun next = Sync();
  ASSERT_EQ(next.ExitCode, 0) << next.Errors;
  EXPECT_EQ(Directory(), here);
  EXPECT_EQ(ServerPersons(), here);
}

// A first sync cut off after its first create: what reached the server is
// told as done, what would have come here is not, for the directory was
// not saved; the summary says so.
TEST_P(SyncFaults, AFailedSyncTellsWhatWasDoneAndThatNothingHereWasSaved) {
  server_.PutCard("book", "grace.vcf", CardOf("Hopper", "Grace", "555 0101", "", "grace"));
  WriteDirectory({PersonOf("Byron", "Ada", "020 7946 0018", ""),
                  PersonOf("Turing", "Alan", "0161 496 0000", "")});
  const std::string before = tellora::testing::ReadFile(FileIn());
  server_.HoldAt("PUT");
  ProgramProcess sync(SyncArguments(BookUrl()), StartIn("", TestPassword));
  server_.WaitUntilHeld();
  server_.CutAt(server_.Requests() + 1, false);
  server_.Release();
  EXPECT_EQ(sync.Wait(), 1) << sync.Errors();
  server_.NoCut();
  const std::string errors = sync.Errors();
  EXPECT_EQ(tellora::testing::ReadFile(FileIn()), before);
  EXPECT_EQ(server_.Cards("book").size(), 2u);
  EXPECT_EQ(errors.find("added here"), std::string::npos) << errors;
  EXPECT_NE(errors.find("added there: "), std::string::npos) << errors;
  EXPECT_NE(errors.find("sync failed with " + BookUrl() + ": there 1 added, 0 changed, 0 removed"),
            std::string::npos)
      << errors;
  EXPECT_NE(errors.find("nothing here was saved; the next sync finds again what " + BookUrl() +
                        " already holds"),
            std::string::npos)
      << errors;
}

// A first sync killed at its create, after it linked a card to the equal
// person here; that person then changed in tlrtext: the next sync finds
// the card as the person's, and neither side holds it twice.
TEST_P(SyncFaults, APersonLinkedByAKilledFirstSyncIsFoundAfterItChanged) {
  server_.PutCard("book", "x-alan.vcf", CardOf("Turing", "Alan", "0161 496 0000", "", "alan"));
  WriteDirectory({PersonOf("Byron", "Ada", "020 7946 0018", ""),
                  PersonOf("Turing", "Alan", "0161 496 0000", "")});
  KillAtTheFirstCreate(2);
  std::vector<Person> here = Directory();
  for (Person& person : here)
    if (person.Surname == "Turing") person.Phone = "0161 496 0099";
  WriteDirectory(here);
  const ProgramRun next = Sync();
  ASSERT_EQ(next.ExitCode, 0) << next.Errors;
  EXPECT_EQ(Sorted(Directory()), Sorted(here));
  EXPECT_EQ(ServerPersons(), Sorted(here));
}

// A card the directory cannot hold whole (a note longer than a field),
// where no place takes the kept-aside file: the file's folder was renamed
// away during the sync, and the data folder and home are files. The sync
// stops, nothing here is saved, no card counts as kept aside, and the card
// stays whole there.
TEST_P(SyncFaults, CardsThatCannotBeKeptAsideStopTheSyncAndCountAsNotKept) {
  const std::string card = CardOf("Hopper", "Grace", "555 0101", "", "grace");
  const std::string withNote = card.substr(0, card.find("END:VCARD")) +
                               "NOTE:" + std::string(300, 'n') + "\r\nEND:VCARD\r\n";
  server_.PutCard("book", "grace.vcf", withNote);
  const std::filesystem::path mine = folder_ / "mine";
  std::filesystem::create_directory(mine);
  const std::string image = tellora::testing::FileImage({});
  tellora::testing::WriteFile(mine / DirectoryFileName, image);
  tellora::testing::WriteFile(folder_ / "blocked", "");
  tellora::testing::ProgramStart start = StartIn("", TestPassword);
  start.Environment["XDG_DATA_HOME"] = (folder_ / "blocked" / "data").string();
  start.Environment["HOME"] = (folder_ / "blocked").string();
  start.Environment["XDG_RUNTIME_DIR"] = std::nullopt;
  server_.HoldAt("REPORT");
  ProgramProcess sync({TELLORA_TLRCARD, "--file", (mine / DirectoryFileName).string(), "sync",
                       "--user", TestUser, BookUrl()},
                      start);
  server_.WaitUntilHeld();
  std::filesystem::rename(mine, folder_ / "moved");
  std::filesystem::create_directory(mine);
  server_.Release();
  EXPECT_EQ(sync.Wait(), 1) << sync.Errors();
  server_.NoCut();
  EXPECT_NE(sync.Errors().find("cards could not be kept aside"), std::string::npos)
      << sync.Errors();
  EXPECT_NE(sync.Errors().find("; 0 cards kept aside\n"), std::string::npos) << sync.Errors();
  EXPECT_NE(sync.Errors().find("nothing here was saved"), std::string::npos) << sync.Errors();
  EXPECT_TRUE(std::filesystem::is_empty(mine));
  EXPECT_EQ(tellora::testing::ReadFile(folder_ / "moved" / DirectoryFileName), image);
  const std::vector<StoredCard> cards = server_.Cards("book");
  ASSERT_EQ(cards.size(), 1u);
  const CardProperties there(cards[0].Text);
  ASSERT_LT(there.Find("NOTE"), there.Count());
  EXPECT_EQ(there[there.Find("NOTE")].Value, std::string(300, 'n'));
}

INSTANTIATE_TEST_SUITE_P(Servers, SyncFaults,
                         ::testing::Values(ServerKind::Radicale, ServerKind::Xandikos), ServerName);

}  // namespace
}  // namespace tellora::sync::testing
