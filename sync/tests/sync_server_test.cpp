// tlrcard sync as a user runs it, against real Radicale and Xandikos
// servers: the union of a first sync, three-way changes, removals,
// conflicts, the dry run, passwords and the exit codes.

#include <gtest/gtest.h>

#include "sync/card_mapping.h"
#include "sync/card_properties.h"
#include "sync/tests/sync_fixture.h"
#include "tests/support/test_persons.h"

namespace tellora::sync::testing {
namespace {

using tellora::testing::ReadFile;

// A card another client wrote: its own href and UID, a photo, a second
// telephone and a type on the first, none of which the directory holds.
constexpr const char* GraceCard =
    "BEGIN:VCARD\r\n"
    "VERSION:3.0\r\n"
    "PRODID:-//Another client//EN\r\n"
    "UID:0A1B2C3D-grace\r\n"
    "N:Hopper;Grace;;;\r\n"
    "FN:Grace Hopper\r\n"
    "TEL;TYPE=CELL,PREF:+1 555 0101\r\n"
    "TEL;TYPE=HOME:+1 555 0102\r\n"
    "EMAIL;TYPE=INTERNET:grace@navy.example\r\n"
    "PHOTO;ENCODING=b;TYPE=JPEG:AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUm\r\n"
    " JygpKissLS4vMDEyMzQ1Njc4OTo7PD0+P0BBQkNERUZHSElKS0xNTk9QUVJTVFVWV1hZWltcXV\r\n"
    " 5fYGFiY2RlZmdoaWprbG1ub3BxcnN0dXZ3eHl6e3x9fn+AgYKDhIWGh4iJiouMjY6PkJGSk5SV\r\n"
    " lpeYmZqbnJ2en6ChoqOkpaanqKmqq6ytrq+wsbKztLW2t7i5uru8vb6/wMHCw8TFxsfIycrLzM\r\n"
    " 3Oz9DR0tPU1dbX2Nna29zd3t/g4eLj5OXm5+jp6uvs7e7v8PHy8/T19vf4+fr7/P3+/w==\r\n"
    "END:VCARD\r\n";

// A property's line, unfolded: servers may fold and end lines their own way.
std::string PropertyLine(const std::string& card, std::string_view name) {
  const CardProperties properties(card);
  const std::size_t place = properties.Find(name);
  return place < properties.Count() ? properties[place].Head + ":" + properties[place].Value : "";
}

const StoredCard* CardNamed(const std::vector<StoredCard>& cards, const std::string& surname) {
  for (const StoredCard& card : cards)
    if (ReadCard(card.Text, Charset::Cp437).Fields.Surname == surname) return &card;
  return nullptr;
}

class SyncWithServer : public SyncTest {
 protected:
  // Grace on the server, Ada and Alan here, Alan also on the server
  // under a name of another client's: the first sync's three cases.
  void FirstSync() {
    server_.PutCard("book", "grace.vcf", GraceCard);
    server_.PutCard("book", "x-alan.vcf",
                    CardOf("Turing", "Alan", "0161 496 0000", "", "other-client-alan"));
    WriteDirectory({PersonOf("Byron", "Ada", "020 7946 0018", "ADA@ENGINE.ORG"),
                    PersonOf("Turing", "Alan", "0161 496 0000", "")});
    const ProgramRun first = Sync();
    ASSERT_EQ(first.ExitCode, 0) << first.Errors;
  }
};

TEST_P(SyncWithServer, FirstSyncIsTheUnionAndASecondDoesNothing) {
  FirstSync();
  const std::vector<Person> here = Sorted(Directory());
  ASSERT_EQ(here.size(), 3u);
  EXPECT_EQ(here[1].Surname, "Hopper");
  EXPECT_EQ(here[1].Phone, "+1 555 0101");
  EXPECT_EQ(here[1].Comments, "Phone (home): +1 555 0102");
  EXPECT_EQ(ServerPersons(), here);
  const std::string before = ReadFile(folder_.File());
  const int requests = server_.Requests();
  const ProgramRun again = Sync();
  EXPECT_EQ(again.ExitCode, 0);
  EXPECT_NE(again.Errors.find("here 0 added, 0 changed, 0 removed; there 0 added, 0 changed, 0 "
                              "removed; 0 conflicts"),
            std::string::npos)
      << again.Errors;
  EXPECT_LE(server_.Requests() - requests, 2) << "a sync with no change";
  EXPECT_EQ(ReadFile(folder_.File()), before);
}

TEST_P(SyncWithServer, ChangesGoAcrossAndAnUploadKeepsWhatTheDirectoryCannotHold) {
  FirstSync();
  std::vector<Person> here = Directory();
  for (Person& person : here) {
    if (person.Surname == "Hopper") person.Phone = "+1 555 0199";
    if (person.Surname == "Turing") person.Surname = "Turing-Smith";  // a rename alone
  }
  WriteDirectory(here);
  server_.PutCard(
      "book", "x-alan.vcf",
      CardOf("Turing", "Alan", "0161 496 0000", "alan@bletchley.example", "other-client-alan"));
  const ProgramRun run = Sync();
  ASSERT_EQ(run.ExitCode, 0) << run.Errors;
  const std::vector<StoredCard> cards = server_.Cards("book");
  ASSERT_EQ(cards.size(), 3u);
  const StoredCard* grace = CardNamed(cards, "Hopper");
  ASSERT_NE(grace, nullptr);
  EXPECT_EQ(PropertyLine(grace->Text, "TEL"), "TEL;TYPE=CELL,PREF:+1 555 0199");
  EXPECT_EQ(PropertyLine(grace->Text, "PHOTO"), PropertyLine(GraceCard, "PHOTO"));
  EXPECT_EQ(PropertyLine(grace->Text, "VERSION"), "VERSION:3.0");
  const StoredCard* alan = CardNamed(cards, "Turing-Smith");
  ASSERT_NE(alan, nullptr) << "the rename went across";
  EXPECT_TRUE(alan->Href.ends_with("x-alan.vcf")) << "the same card, not a removal and an addition";
  EXPECT_EQ(ReadCard(alan->Text, Charset::Cp437).Fields.EMail, "alan@bletchley.example");
  const std::vector<Person> after = Sorted(Directory());
  EXPECT_EQ(after, ServerPersons());
  EXPECT_EQ(after[2].EMail, "alan@bletchley.example");
}

TEST_P(SyncWithServer, ARemovalGoesAcrossUnlessTheOtherSideChangedTheContact) {
  FirstSync();
  std::vector<Person> here;
  for (Person person : Directory()) {
    if (person.Surname == "Byron") continue;                       // removed here only
    if (person.Surname == "Hopper") person.Phone = "+1 555 0177";  // changed here...
    here.push_back(person);
  }
  WriteDirectory(here);
  server_.RemoveCard("book", "grace.vcf");  // ...and removed there
  const std::vector<StoredCard> cards = server_.Cards("book");
  const StoredCard* alan = CardNamed(cards, "Turing");
  ASSERT_NE(alan, nullptr);
  const std::string alanName = alan->Href.substr(alan->Href.rfind('/') + 1);
  const ProgramRun run = Sync();
  ASSERT_EQ(run.ExitCode, 0) << run.Errors;
  std::vector<Person> after = Sorted(Directory());
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0].Surname, "Hopper");
  EXPECT_EQ(after[0].Phone, "+1 555 0177");
  EXPECT_EQ(ServerPersons(), after);
  // Removed here, changed there: kept on both sides.
  server_.PutCard("book", alanName,
                  CardOf("Turing", "Alan", "0161 496 0001", "", "other-client-alan"));
  WriteDirectory({after[0]});
  ASSERT_EQ(Sync().ExitCode, 0);
  after = Sorted(Directory());
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[1].Phone, "0161 496 0001");
  EXPECT_EQ(ServerPersons(), after);
}

TEST_P(SyncWithServer, AConflictKeepsBothVersionsAndTheNextSyncWritesNothing) {
  FirstSync();
  std::vector<Person> here = Directory();
  for (Person& person : here)
    if (person.Surname == "Turing") person.Phone = "0161 496 1111";
  WriteDirectory(here);
  server_.PutCard("book", "x-alan.vcf",
                  CardOf("Turing", "Alan", "0161 496 2222", "", "other-client-alan"));
  const ProgramRun run = Sync();
  ASSERT_EQ(run.ExitCode, 0) << run.Errors;
  EXPECT_NE(run.Errors.find("1 conflicts kept, 1 cards kept aside"), std::string::npos)
      << run.Errors;
  const std::vector<Person> after = Sorted(Directory());
  EXPECT_EQ(after[2].Phone, "0161 496 1111");
  EXPECT_EQ(after[2].Comments, "On the server, telephone: 0161 496 2222");
  EXPECT_EQ(ServerPersons(), after);
  const std::string keptAside = ReadFile(folder_ / "TLRCARD-kept-aside.vcf");
  EXPECT_NE(keptAside.find("TEL;TYPE=CELL:0161 496 2222"), std::string::npos) << keptAside;
  const int requests = server_.Requests();
  const ProgramRun again = Sync();
  EXPECT_NE(again.Errors.find("here 0 added, 0 changed, 0 removed; there 0 added, 0 changed"),
            std::string::npos)
      << again.Errors;
  EXPECT_LE(server_.Requests() - requests, 2);
}

TEST_P(SyncWithServer, ADryRunChangesNothingAndTheSyncAfterDoesWhatItListed) {
  server_.PutCard("book", "grace.vcf", GraceCard);
  WriteDirectory({PersonOf("Byron", "Ada", "020 7946 0018", "")});
  const std::string before = ReadFile(folder_.File());
  const ProgramRun dry = Sync({"--dry-run"});
  ASSERT_EQ(dry.ExitCode, 0) << dry.Errors;
  EXPECT_EQ(dry.Output, "would add here: Grace Hopper\nwould add there: Ada Byron\n");
  EXPECT_EQ(ReadFile(folder_.File()), before);
  EXPECT_EQ(server_.Cards("book").size(), 1u);
  const ProgramRun real = Sync();
  ASSERT_EQ(real.ExitCode, 0) << real.Errors;
  EXPECT_EQ(Directory().size(), 2u);
  EXPECT_EQ(ServerPersons(), Sorted(Directory()));
}

TEST_P(SyncWithServer, ARefusedPasswordIsExitOneAndChangesNothing) {
  server_.PutCard("book", "grace.vcf", GraceCard);
  WriteDirectory({PersonOf("Byron", "Ada", "020 7946 0018", "")});
  const std::string before = ReadFile(folder_.File());
  const ProgramRun refused =
      RunCard({"--file", folder_.File().string(), "sync", "--user", TestUser, "--password-command",
               "echo wrong; echo " + std::string(TestPassword), BookUrl()});
  EXPECT_EQ(refused.ExitCode, 1);
  EXPECT_NE(refused.Errors.find("401"), std::string::npos) << refused.Errors;
  EXPECT_EQ(ReadFile(folder_.File()), before);
  EXPECT_EQ(server_.Cards("book").size(), 1u);
  const ProgramRun byCommand =
      RunCard({"--file", folder_.File().string(), "sync", "--user", TestUser, "--password-command",
               "printf '%s\\n' " + std::string(TestPassword), BookUrl()},
              std::nullopt);
  EXPECT_EQ(byCommand.ExitCode, 0) << byCommand.Errors;
}

TEST_P(SyncWithServer, TheAddressBookIsFoundFromTheServerOrAskedForWhenThereAreSeveral) {
  WriteDirectory({PersonOf("Byron", "Ada", "020 7946 0018", "")});
  const ProgramRun found = Sync({}, server_.Url());
  ASSERT_EQ(found.ExitCode, 0) << found.Errors;
  EXPECT_EQ(server_.Cards("book").size(), 1u);
  server_.MakeBook("work");
  const ProgramRun several = Sync({"--dry-run"}, server_.Url() + TestUser + "/");
  EXPECT_EQ(several.ExitCode, 2);
  EXPECT_NE(several.Errors.find(server_.BookUrl("work")), std::string::npos) << several.Errors;
}

INSTANTIATE_TEST_SUITE_P(Servers, SyncWithServer,
                         ::testing::Values(ServerKind::Radicale, ServerKind::Xandikos),
                         [](const auto& param) {
                           return param.param == ServerKind::Radicale ? "Radicale" : "Xandikos";
                         });

}  // namespace
}  // namespace tellora::sync::testing
