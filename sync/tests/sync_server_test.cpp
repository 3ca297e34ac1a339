// tlrcard sync as a user runs it, against real Radicale and Xandikos
// servers: the union of a first sync, three-way changes, removals,
// conflicts, the dry run, passwords and the exit codes.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include "core/directory_file.h"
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

// Renamed and given another telephone at once, a person is no longer
// found (the rule of the matching), so its card is removed there and a
// new one made: the old card's photo stays in the kept-aside file.
TEST_P(SyncWithServer, ACardRemovedThereKeepsWhatTheDirectoryDidNotHoldAside) {
  FirstSync();
  std::vector<Person> here = Directory();
  for (Person& person : here) {
    if (person.Surname != "Hopper") continue;
    person.Surname = "Hopper-Murray";
    person.Phone = "+1 555 0199";
  }
  WriteDirectory(here);
  const ProgramRun run = Sync();
  ASSERT_EQ(run.ExitCode, 0) << run.Errors;
  EXPECT_EQ(ServerPersons(), Sorted(here));
  const std::filesystem::path path = KeptAsideFileNamedIn(run.Errors);
  ASSERT_FALSE(path.empty()) << run.Errors;
  EXPECT_EQ(PropertyLine(ReadFile(path), "PHOTO"), PropertyLine(GraceCard, "PHOTO"));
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
  const std::filesystem::path path = KeptAsideFileNamedIn(run.Errors);
  ASSERT_FALSE(path.empty()) << run.Errors;
  EXPECT_EQ(path.parent_path(), folder_.Path());
  const std::string keptAside = ReadFile(path);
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
  EXPECT_EQ(real.Errors.substr(0, real.Errors.find("tlrcard:")),
            "added here: Grace Hopper\nadded there: Ada Byron\n");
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

// A URL with the login in it, as https://ada@dav.example.com/: the user
// is taken from it; a password is refused, in no message and no state.
TEST_P(SyncWithServer, AUserInTheUrlIsTakenAndAPasswordRefused) {
  WriteDirectory({PersonOf("Byron", "Ada", "020 7946 0018", "")});
  const std::string book = BookUrl();
  const std::string scheme = book.substr(0, book.find("//") + 2);
  const std::string withPassword =
      scheme + TestUser + ":" + TestPassword + "@" + book.substr(scheme.size());
  const ProgramRun refused = RunCard({"--file", FileIn().string(), "sync", withPassword});
  EXPECT_EQ(refused.ExitCode, 2);
  EXPECT_EQ(refused.Errors.find(TestPassword), std::string::npos) << refused.Errors;
  EXPECT_FALSE(std::filesystem::exists(folder_ / "state")) << "no state kept it";
  EXPECT_TRUE(server_.Cards("book").empty());
  const std::string withUser = scheme + TestUser + "@" + book.substr(scheme.size());
  const ProgramRun run = RunCard({"--file", FileIn().string(), "sync", withUser});
  ASSERT_EQ(run.ExitCode, 0) << run.Errors;
  EXPECT_EQ(ServerPersons(), Directory());
}

TEST_P(SyncWithServer, NetrcGivesTheUserAndPasswordWhenNothingElseDoes) {
  WriteDirectory({PersonOf("Byron", "Ada", "020 7946 0018", "")});
  const std::vector<std::string> noUser = {"--file", FileIn().string(), "sync", BookUrl()};
  EXPECT_EQ(RunCard(noUser, std::nullopt).ExitCode, 1) << "no password anywhere";
  tellora::testing::WriteFile(
      folder_ / ".netrc",
      std::string("machine 127.0.0.1 login ") + TestUser + " password " + TestPassword + "\n");
  const ProgramRun run = RunCard(noUser, std::nullopt);
  EXPECT_EQ(run.ExitCode, 0) << run.Errors;
  EXPECT_EQ(ServerPersons(), Directory());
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

TEST_P(SyncWithServer, ACardChangedByAnotherClientDuringTheSyncIsReadAgainAndMerged) {
  FirstSync();
  std::vector<Person> here = Directory();
  for (Person& person : here)
    if (person.Surname == "Turing") person.Phone = "0161 496 7777";
  WriteDirectory(here);
  server_.HoldAt("PUT");
  tellora::testing::ProgramProcess sync(SyncArguments(BookUrl()), StartIn("", TestPassword));
  server_.WaitUntilHeld();
  server_.PutCard(
      "book", "x-alan.vcf",
      CardOf("Turing", "Alan", "0161 496 0000", "alan@bletchley.example", "other-client-alan"));
  server_.Release();
  ASSERT_EQ(sync.Wait(), 0) << sync.Errors();
  const std::vector<StoredCard> cards = server_.Cards("book");
  const StoredCard* alan = CardNamed(cards, "Turing");
  ASSERT_NE(alan, nullptr);
  const Person there = ReadCard(alan->Text, Charset::Cp437).Fields;

  EXPECT_EQ(there.Phone, "0161 496 7777");
  EXPECT_EQ(there.EMail, "alan@bletchley.example");
  EXPECT_EQ(Sorted(Directory()), ServerPersons());
}

// A server whose answer to a multiget leaves a card out has not said it
// is gone: the sync fails, and takes nothing for removed.
TEST_P(SyncWithServer, ACardLeftOutOfTheServersAnswerIsNoRemoval) {
  FirstSync();
  std::vector<Person> here = Directory();
  for (Person& person : here)
    if (person.Surname == "Turing") person.EMail = "alan@manchester.example";
  WriteDirectory(here);
  server_.PutCard("book", "x-alan.vcf",
                  CardOf("Turing", "Alan", "0161 496 0009", "", "other-client-alan"));
  server_.LeaveOut("x-alan.vcf");
  const ProgramRun faulty = Sync();
  EXPECT_EQ(faulty.ExitCode, 1) << faulty.Errors;
  EXPECT_EQ(Directory(), here);
  server_.NoCut();
  const ProgramRun run = Sync();
  ASSERT_EQ(run.ExitCode, 0) << run.Errors;
  const std::vector<Person> after = Sorted(Directory());
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(after[2].Phone, "0161 496 0009");
  EXPECT_EQ(after[2].EMail, "alan@manchester.example");
  EXPECT_EQ(ServerPersons(), after);
}

TEST_P(SyncWithServer, ADirectorySavedMeanwhileByAnotherProgramIsMergedNotOverwritten) {
  FirstSync();
  server_.PutCard("book", "x-alan.vcf",
                  CardOf("Turing", "Alan", "0161 496 5555", "", "other-client-alan"));
  server_.HoldAt("REPORT");
  tellora::testing::ProgramProcess sync(SyncArguments(BookUrl()), StartIn("", TestPassword));
  server_.WaitUntilHeld();
  // tlrtext's save, while the sync talks to the server.
  DirectoryFile file(FileIn(), LoadRules::TextMode);
  tellora::Directory other = file.Load().Directory;
  for (Person& person : other.Persons())
    if (person.Surname == "Byron") person.Comments = "Typed in tlrtext meanwhile";
  other.Append(PersonOf("Lamarr", "Hedy", "555 1942", ""));
  ASSERT_TRUE(file.Save(other).Ok());
  server_.Release();
  ASSERT_EQ(sync.Wait(), 0) << sync.Errors();
  const std::vector<Person> after = Sorted(Directory());
  ASSERT_EQ(after.size(), 4u);
  EXPECT_EQ(after[0].Comments, "Typed in tlrtext meanwhile");
  EXPECT_EQ(after[2].Surname, "Lamarr");
  EXPECT_EQ(after[3].Phone, "0161 496 5555");
  // What the other program typed goes to the server at the next sync.
  ASSERT_EQ(Sync().ExitCode, 0);
  EXPECT_EQ(ServerPersons(), Sorted(Directory()));
}

TEST_P(SyncWithServer, CardsOfOtherClientsComeThroughWhateverTheirVersion) {
  // vCard 4.0 with a tel: URI, and a 3.0 card in grouped items with its
  // labels, as phones and mail programs write them.
  server_.PutCard(
      "book", "Some%20Name.vcf",
      "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:urn:uuid:4fbe8971-0bc3-424c-9c26-36c3e1eff6b1\r\n"
      "FN:Jane Doe\r\nN:Doe;Jane;;;\r\nTEL;VALUE=uri;TYPE=\"voice,home\":tel:+1-555-555-5555\r\n"
      "EMAIL;TYPE=work:jane@example.com\r\nEND:VCARD\r\n");
  server_.PutCard("book", "apple.vcf",
                  "BEGIN:VCARD\r\nVERSION:3.0\r\nPRODID:-//Apple Inc.//Mac OS X 10.15//EN\r\n"
                  "N:Appleseed;Johnny;;;\r\nFN:Johnny Appleseed\r\n"
                  "item1.TEL;type=pref:(408) 555-0100\r\nitem1.X-ABLabel:_$!<Mobile>!$_\r\n"
                  "item2.ADR;type=HOME;type=pref:;;1 Infinite Loop;Cupertino;CA;95014;USA\r\n"
                  "UID:6A1B4C2D-apple\r\nEND:VCARD\r\n");
  WriteDirectory({});
  ASSERT_EQ(Sync().ExitCode, 0);
  std::vector<Person> here = Sorted(Directory());
  ASSERT_EQ(here.size(), 2u);
  EXPECT_EQ(here[0].Surname, "Appleseed");
  EXPECT_EQ(here[0].Phone, "(408) 555-0100");
  EXPECT_EQ(here[1].Phone, "+1-555-555-5555");
  EXPECT_EQ(here[1].EMail, "jane@example.com");
  for (Person& person : here) person.Phone += "9";
  WriteDirectory(here);
  const ProgramRun run = Sync();
  ASSERT_EQ(run.ExitCode, 0) << run.Errors;
  for (const StoredCard& card : server_.Cards("book")) {
    const bool jane = card.Text.find("Jane") != std::string::npos;
    EXPECT_EQ(PropertyLine(card.Text, "VERSION"), jane ? "VERSION:4.0" : "VERSION:3.0");
    EXPECT_EQ(CardProperties(card.Text).Find("TEL", CardProperties(card.Text).Find("TEL") + 1),
              CardProperties(card.Text).Count())
        << "the telephone rewritten in place, not added:\n"
        << card.Text;
  }
  EXPECT_EQ(ServerPersons(), Sorted(Directory()));
}

// Each card of the interchange's sample files, as another client would
// put it on the server: every one the server takes comes through, and
// the sync after changes nothing.
TEST_P(SyncWithServer, TheImportsSampleCardsComeThroughAndStay) {
  int accepted = 0;
  for (const char* sample : {"grouped_3_0.vcf", "phone_2_1.vcf", "vcard_4_0.vcf"}) {
    const std::string text = ReadFile(std::filesystem::path(TELLORA_CARD_FIXTURES) / sample);
    for (std::size_t at = text.find("BEGIN:VCARD"), card = 0; at != std::string::npos; ++card) {
      const std::size_t end = text.find("END:VCARD", at) + 9;
      const std::string name = std::string(sample) + "-" + std::to_string(card) + ".vcf";
      std::string one = text.substr(at, end - at) + "\r\n";
      // CardDAV wants a UID in each card (RFC 6352, 5.1), which a client adds.
      if (one.find("\nUID:") == std::string::npos)
        one.insert(one.find('\n') + 1, "UID:" + name + "\r\n");
      try {
        server_.PutCard("book", name, one);
        ++accepted;
      } catch (const std::runtime_error&) {
        // A card this server refuses (a 2.1 card, say) is not the sync's.
      }
      at = text.find("BEGIN:VCARD", end);
    }
  }
  ASSERT_GE(accepted, 3);
  WriteDirectory({});
  const ProgramRun first = Sync();
  ASSERT_EQ(first.ExitCode, 0) << first.Errors;
  EXPECT_EQ(static_cast<int>(Directory().size()), accepted);
  EXPECT_EQ(ServerPersons(), Sorted(Directory()));
  const ProgramRun second = Sync();
  EXPECT_NE(second.Errors.find("here 0 added, 0 changed, 0 removed; there 0 added, 0 changed, 0 "
                               "removed"),
            std::string::npos)
      << second.Errors;
}

TEST_P(SyncWithServer, ACardTheFileCannotHoldWholeIsKeptAsideAndStaysWholeThere) {
  // No code page 437 byte for Ł or ł: the person holds closest letters.
  server_.PutCard(
      "book", "lukasz.vcf",
      CardOf("Wa\xC5\x82\xC4\x99sa", "\xC5\x81ukasz", "+48 22 000 00 00", "", "lukasz"));
  WriteDirectory({});
  const ProgramRun first = Sync({"--charset", "cp437"});
  ASSERT_EQ(first.ExitCode, 0) << first.Errors;
  EXPECT_NE(first.Errors.find("kept aside in "), std::string::npos) << first.Errors;
  std::vector<Person> here = Directory();
  ASSERT_EQ(here.size(), 1u);
  EXPECT_EQ(here[0].FirstNames, "Lukasz");
  here[0].Phone = "+48 22 111 11 11";
  WriteDirectory(here);
  const ProgramRun second = Sync({"--charset", "cp437"});
  ASSERT_EQ(second.ExitCode, 0) << second.Errors;
  EXPECT_EQ(second.Errors.find("kept aside in "), std::string::npos) << second.Errors;
  const std::vector<StoredCard> cards = server_.Cards("book");
  ASSERT_EQ(cards.size(), 1u);
  EXPECT_EQ(PropertyLine(cards[0].Text, "N"), "N:Wa\xC5\x82\xC4\x99sa;\xC5\x81ukasz;;;");
  EXPECT_EQ(PropertyLine(cards[0].Text, "TEL"), "TEL;TYPE=CELL:+48 22 111 11 11");
}

// A person exported to a phone, which then changed its card: the card
// keeps the UID the export made from the person's fields, which a new
// card of the unchanged person would take again.
TEST_P(SyncWithServer, APersonNewHereTakesNoUidOfACardThere) {
  WriteDirectory({PersonOf("Byron", "Ada", "020 7946 0018", "")});
  const ProgramRun exported = RunCard({"--file", FileIn().string(), "export"});
  ASSERT_EQ(exported.ExitCode, 0) << exported.Errors;
  std::string card = exported.Output;
  card.replace(card.find("020 7946 0018"), 13, "020 7946 0099");
  server_.PutCard("book", "phone-made-name.vcf", card);
  const ProgramRun run = Sync();
  ASSERT_EQ(run.ExitCode, 0) << run.Errors;
  const std::vector<StoredCard> cards = server_.Cards("book");
  ASSERT_EQ(cards.size(), 2u);
  EXPECT_NE(UidOfCard(cards[0].Text), UidOfCard(cards[1].Text));
  EXPECT_EQ(ServerPersons(), Sorted(Directory()));
  EXPECT_NE(Sync().Errors.find("here 0 added, 0 changed, 0 removed; there 0 added"),
            std::string::npos);
}

// An IPv4 address of this machine that is not its loopback one; "" when
// it has none.
std::string AddressOfAnotherInterface() {
  ifaddrs* interfaces = nullptr;
  if (::getifaddrs(&interfaces) != 0) return "";
  std::string found;
  for (const ifaddrs* at = interfaces; at != nullptr && found.empty(); at = at->ifa_next) {
    if (at->ifa_addr == nullptr || at->ifa_addr->sa_family != AF_INET ||
        (at->ifa_flags & IFF_UP) == 0 || (at->ifa_flags & IFF_LOOPBACK) != 0)
      continue;
    char text[INET_ADDRSTRLEN] = "";
    const auto* address = reinterpret_cast<const sockaddr_in*>(at->ifa_addr);
    if (::inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) != nullptr) found = text;
  }
  ::freeifaddrs(interfaces);
  return found;
}

// A server that asks every request for a password, or sends it on to
// another address (a redirect, when a third argument gives one), and
// notes the credentials each request came with.
constexpr const char* AskingServer = R"(
import http.server, os, sys
class Asking(http.server.BaseHTTPRequestHandler):
    def answer(self):
        with open(sys.argv[2] + ".credentials", "a") as seen:
            seen.write(self.headers.get("Authorization", "none") + "\n")
        if len(sys.argv) > 3:
            self.send_response(307)
            self.send_header("Location", sys.argv[3] + self.path)
        else:
            self.send_response(401)
            self.send_header("WWW-Authenticate", 'Basic realm="book"')
        self.send_header("Content-Length", "0")
        self.end_headers()
    do_GET = do_PROPFIND = do_REPORT = do_PUT = answer
    def log_message(self, *args):
        pass
server = http.server.HTTPServer((sys.argv[1], 0), Asking)
with open(sys.argv[2] + ".new", "w") as port:
    port.write(str(server.server_address[1]))
os.rename(sys.argv[2] + ".new", sys.argv[2])
server.serve_forever()
)";

// AskingServerOn() starts an AskingServer on an address, and gives the
// port it took once it listens; its credentials are noted in `port`
// with ".credentials" added.
std::unique_ptr<tellora::testing::ProgramProcess> AskingServerOn(const std::string& address,
                                                                 const std::filesystem::path& port,
                                                                 std::string& taken,
                                                                 const std::string& redirect = "") {
  std::vector<std::string> command = {"/usr/bin/python3", "-c", AskingServer, address,
                                      port.string()};
  if (!redirect.empty()) command.push_back(redirect);
  auto server = std::make_unique<tellora::testing::ProgramProcess>(
      command, tellora::testing::ProgramStart{port.parent_path()});
  WaitFor([&] { return std::filesystem::exists(port); }, "the asking server");
  taken = ReadFile(port);
  return server;
}

// A sync with the test user's password given, to a URL; its messages,
// after checking that it failed.
std::string FailedSyncWithAPassword(const tellora::testing::TemporaryFolder& folder,
                                    const std::string& url) {
  tellora::testing::WriteFile(folder.File(), tellora::testing::FileImage({}));
  tellora::testing::ProgramProcess sync(
      {TELLORA_TLRCARD, "--file", folder.File().string(), "sync", "--user", TestUser, url},
      {folder.Path(),
       {{"XDG_STATE_HOME", (folder / "state").string()},
        {"TELLORA_PASSWORD", TestPassword},
        {"HOME", folder.Path().string()}}});
  EXPECT_EQ(sync.Wait(), 1);
  EXPECT_EQ(sync.Errors().find("refused"), std::string::npos) << sync.Errors();
  return sync.Errors();
}

// Whether a server noted requests, and none came with a password.
::testing::AssertionResult AskedWithoutAPassword(const std::filesystem::path& port) {
  const std::string credentials = ReadFile(port.string() + ".credentials");
  if (!credentials.starts_with("none\n")) return ::testing::AssertionFailure() << "no request came";
  if (credentials.find_first_not_of("none\n") != std::string::npos)
    return ::testing::AssertionFailure() << "a password came: " << credentials;
  return ::testing::AssertionSuccess();
}

// Over plain http to another machine the password stays here, so the
// server's 401 is told as that, not as a password refused.
TEST(SyncOverPlainHttp, ToAnotherMachineSendsNoPasswordAndSaysToUseHttps) {
  const std::string address = AddressOfAnotherInterface();
  if (address.empty()) GTEST_SKIP() << "this machine has no address but its loopback one";
  tellora::testing::TemporaryFolder folder;
  std::string port;
  const auto server = AskingServerOn(address, folder / "port", port);
  const std::string errors =
      FailedSyncWithAPassword(folder, "http://" + address + ":" + port + "/ada/book/");
  EXPECT_NE(errors.find("401 (asked for a password, which is never sent over plain http "
                        "to another machine: use https)"),
            std::string::npos)
      << errors;
  EXPECT_TRUE(AskedWithoutAPassword(folder / "port"));
}

// A server that sends the sync on to another site does not send the
// password there: the site named gets it, the one it points to does not,
// and its 401 is told as that.
TEST(SyncRedirected, ToAnotherSiteTakesNoPasswordThere) {
  tellora::testing::TemporaryFolder folder;
  std::string elsewhere;
  std::string named;
  const auto other = AskingServerOn("127.0.0.1", folder / "elsewhere", elsewhere);
  const auto first =
      AskingServerOn("127.0.0.1", folder / "named", named, "http://localhost:" + elsewhere);
  const std::string errors =
      FailedSyncWithAPassword(folder, "http://127.0.0.1:" + named + "/ada/book/");
  EXPECT_NE(errors.find("401 (asked for a password, which goes only to the site of the address "
                        "given: give the address book's own URL)"),
            std::string::npos)
      << errors;
  EXPECT_TRUE(ReadFile(folder / "named.credentials").starts_with("Basic "))
      << "the site named gets the password";
  EXPECT_TRUE(AskedWithoutAPassword(folder / "elsewhere"));
}

class SyncOverHttps : public SyncTest {};

TEST_P(SyncOverHttps, TheCertificateIsVerifiedAgainstTheSystemsOrTheOneGiven) {
  WriteDirectory({PersonOf("Byron", "Ada", "020 7946 0018", "")});
  const ProgramRun untrusted = Sync();
  EXPECT_EQ(untrusted.ExitCode, 1);
  EXPECT_NE(untrusted.Errors.find("certificate"), std::string::npos) << untrusted.Errors;
  const ProgramRun trusted = Sync({"--ca-file", server_.CertificateFile().string()});
  EXPECT_EQ(trusted.ExitCode, 0) << trusted.Errors;
  EXPECT_EQ(ServerPersons(), Directory());
}

INSTANTIATE_TEST_SUITE_P(Servers, SyncOverHttps, ::testing::Values(ServerKind::RadicaleTls),
                         ServerName);

INSTANTIATE_TEST_SUITE_P(Servers, SyncWithServer,
                         ::testing::Values(ServerKind::Radicale, ServerKind::Xandikos), ServerName);

}  // namespace
}  // namespace tellora::sync::testing
