// The sync's parts on their own: the WebDAV XML whatever the server's
// prefixes, where a password may go, the state's file, the match of
// persons to cards, and the rewriting of a card.

#include <gtest/gtest.h>

#include <tuple>

#include "sync/card_mapping.h"
#include "sync/card_properties.h"
#include "sync/dav_request.h"
#include "sync/dav_xml.h"
#include "sync/http_client.h"
#include "sync/person_matching.h"
#include "sync/sync_state.h"
#include "tests/support/test_persons.h"

namespace tellora::sync {
namespace {

using tellora::testing::Named;

// The same answer as servers write it: D:, d:, ns0: or no prefix at all.
class MultistatusPrefixes : public ::testing::TestWithParam<const char*> {};

// A sync-collection answer with DAV's elements under a prefix of the
// server's ("" for the default namespace).
std::string Answer(const std::string& p) {
  // The prefix comes with its colon, ready to stand before an element's name, and the declaration
  // needs it without: "ns0:" gives xmlns:ns0, and "" gives plain xmlns.
  const std::string declared = p.empty() ? "xmlns" : "xmlns:" + p.substr(0, p.size() - 1);
  // The first response has two propstat groups, one found and one 404; the second has no propstat,
  // only a status of its own, which is how a sync-collection answer reports a removed card.
  return "<?xml version=\"1.0\"?><" + p + "multistatus " + declared +
         "=\"DAV:\" xmlns:card=\"urn:ietf:params:xml:ns:carddav\"><" + p + "response><" + p +
         "href>/ada/book/a%20b.vcf</" + p + "href><" + p + "propstat><" + p + "prop><" + p +
         "getetag>\"e1\"</" + p +
         "getetag><card:address-data>BEGIN:VCARD&#13;\nEND:VCARD"
         "</card:address-data></" +
         p + "prop><" + p + "status>HTTP/1.1 200 OK</" + p + "status></" + p + "propstat><" + p +
         "propstat><" + p + "prop><" + p + "displayname/></" + p + "prop><" + p +
         "status>HTTP/1.1 404 Not Found</" + p + "status></" + p + "propstat></" + p +
         "response><" + p + "response><" + p + "href>/ada/book/gone.vcf</" + p + "href><" + p +
         "status>HTTP/1.1 404 Not Found</" + p + "status></" + p + "response><" + p +
         "sync-token>t2</" + p + "sync-token></" + p + "multistatus>";
}

TEST_P(MultistatusPrefixes, AreReadByTheirNamespace) {
  const std::string xml = Answer(GetParam());
  const std::optional<Multistatus> read = ReadMultistatus(xml);
  ASSERT_TRUE(read) << xml;
  // The count is asserted, not just expected, because the lines below index both responses.
  ASSERT_EQ(read->Responses.size(), 2u);
  const DavResponse& card = read->Responses[0];
  EXPECT_EQ(card.Href, "/ada/book/a%20b.vcf");
  ASSERT_NE(card.Property({DavNamespace, "getetag"}), nullptr);
  EXPECT_EQ(card.Property({DavNamespace, "getetag"})->Text, "\"e1\"");
  ASSERT_NE(card.Property({CardDavNamespace, "address-data"}), nullptr);
  // The answer writes the carriage return as &#13;, since an XML parser turns a literal CR LF into
  // a bare LF. The reference has to come back as the byte, or the card's line ends would change.
  EXPECT_EQ(card.Property({CardDavNamespace, "address-data"})->Text, "BEGIN:VCARD\r\nEND:VCARD");
  // The element is there in the XML, but in the group with status 404, so it must read as absent
  // and not as an empty name.
  EXPECT_EQ(card.Property({DavNamespace, "displayname"}), nullptr) << "a 404 property";
  EXPECT_EQ(read->Responses[1].Status, 404);
  EXPECT_EQ(read->SyncToken, "t2");
}

INSTANTIATE_TEST_SUITE_P(Servers, MultistatusPrefixes, ::testing::Values("D:", "d:", "ns0:", ""));

TEST(Multistatus, AnEntityIsNotExpandedNorAnythingFetched) {
  // Both refusing the text and reading it with the entity left unexpanded pass. On a refusal
  // value_or() supplies an answer whose href is the path itself, so front() has an element to look
  // at. Only an href that begins like the file's content, with "root", fails.
  EXPECT_FALSE(ReadMultistatus("<?xml version=\"1.0\"?><!DOCTYPE m [<!ENTITY x SYSTEM "
                               "\"file:///etc/passwd\">]><multistatus xmlns=\"DAV:\"><response>"
                               "<href>&x;</href></response></multistatus>")
                   .value_or(Multistatus{{{"/etc/passwd", 0, {}}}, ""})
                   .Responses.front()
                   .Href.starts_with("root"));
  EXPECT_FALSE(ReadMultistatus("not xml"));
  // Well-formed XML in the right namespace is still refused when its root is not a multistatus.
  EXPECT_FALSE(ReadMultistatus("<other xmlns=\"DAV:\"/>"));
}

TEST(Password, GoesOverHttpsOrToThisMachineOnly) {
  const std::pair<const char*, bool> cases[] = {
      {"https://dav.example.com/", true},  {"http://127.0.0.1:5232/", true},
      {"http://127.8.9.10/", true},        {"http://[::1]:8080/ada/", true},
      {"http://localhost/", true},         {"http://dav.example.com/", false},
      {"http://192.168.1.2:5232/", false}, {"http://localhost.example.com/", false},
      {"ftp://127.0.0.1/", false},         {"not a url", false},
  };
  for (const auto& [url, allowed] : cases) EXPECT_EQ(MaySendPassword(url), allowed) << url;
}

TEST(Password, GoesOnlyToTheSiteOfTheAddressGiven) {
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"https://contacts.icloud.com/", "https://p42-contacts.icloud.com/123/", true},
      {"https://example.com/", "https://DAV.Example.com/ada/", true},
      {"https://dav.example.co.uk/", "https://example.co.uk/", true},
      {"https://ada.co.uk/", "https://eve.co.uk/", false},
      {"https://ada.github.io/", "https://eve.github.io/", false},
      {"https://dav.example.com/", "https://dav.example.org/", false},
      {"http://127.0.0.1:5232/", "http://127.0.0.1:8080/", true},
      {"http://127.0.0.1:5232/", "http://127.0.0.2:5232/", false},
      {"http://127.0.0.1/", "http://localhost/", false},
      {"http://[::1]/", "http://[::2]/", false},
      {"not a url", "https://example.com/", false},
  };
  for (const auto& [first, url, same] : cases)
    EXPECT_EQ(SameSite(first, url), same) << first << " " << url;
}

// A 401 where no password was sent is not a refused password.
TEST(Password, AskedForOverPlainHttpToAnotherMachineIsToldAsNeverSent) {
  const std::pair<const char*, const char*> cases[] = {
      {"https://dav.example.com/ada/", "the password was refused"},
      {"http://127.0.0.1:5232/ada/", "the password was refused"},
      {"http://dav.example.com/ada/", "never sent over plain http to another machine: use https"},
  };
  for (const auto& [url, told] : cases) {
    // Status and error kind are the same in all three cases; the address alone decides which
    // message is told.
    const StorageResult result = ResultOfStatus({401, "", "", url});
    EXPECT_EQ(result.Error, StorageError::Authentication) << url;
    EXPECT_NE(result.Message.find(told), std::string::npos) << result.Message;
  }
}

TEST(SyncStateFile, KeepsEveryByteAndRefusesAFileCutShort) {
  // The values hold what could upset a text format: spaces, quotes, percent signs, empty fields,
  // and line ends and a tab in the comments below. The bytes 81 and F6 are not valid UTF-8 on
  // their own and must survive as bytes. The second card sets Sent, which the first leaves at its
  // default, so the flag is checked both ways.
  SyncState state{"http://127.0.0.1/ada/book/",
                  "http://radicale.org/ns/sync/7 %",
                  {{"/ada/book/a b%.vcf", "\"e 1\"", "urn:uuid:1", Named("M\x81ller", "J\xF6rg"),
                    Named("M\x81ller", "J\xF6rg")},
                   {"/x.vcf", "", "", Named("", ""), Named("Cut", ""), true}}};
  state.Cards[0].Local.Comments = "two\r\nlines\ttab";
  const std::string text = StateText(state);
  const std::optional<SyncState> read = StateOfText(text);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Storage, state.Storage);
  EXPECT_EQ(read->Token, state.Token);
  ASSERT_EQ(read->Cards.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(read->Cards[i].Href, state.Cards[i].Href);
    EXPECT_EQ(read->Cards[i].ETag, state.Cards[i].ETag);
    EXPECT_EQ(read->Cards[i].Local, state.Cards[i].Local);
    EXPECT_EQ(read->Cards[i].Server, state.Cards[i].Server);
    EXPECT_EQ(read->Cards[i].Sent, state.Cards[i].Sent);
  }
  // Four bytes missing at the end must give no state at all, rather than a state with fewer or
  // altered cards that a sync would then compare against.
  EXPECT_FALSE(StateOfText(text.substr(0, text.size() - 4)));
  EXPECT_FALSE(StateOfText("something else\n"));
}

TEST(PersonMatching, FindsEachPersonByItsFieldsThenItsNamesThenTheRest) {
  Person ada = Named("Byron", "Ada");
  ada.Phone = "1";
  Person alan = Named("Turing", "Alan");
  alan.Phone = "2";
  Person grace = Named("Hopper", "Grace");
  grace.Phone = "3";
  Person twin = Named("Twin", "A");  // two equal persons, two cards
  Person adaChanged = ada;
  adaChanged.Phone = "9";
  Person alanRenamed = alan;
  alanRenamed.Surname = "Turing-Smith";
  // The order differs from that of the synced persons, so a match by position would show up as
  // wrong.
  const std::vector<Person> directory = {twin, alanRenamed, adaChanged, twin, Named("New", "")};
  const std::vector<const Person*> synced = {&ada, &alan, &grace, &twin, &twin};
  // Each result is the index in the directory of the synced person at that place, or -1. Ada is
  // found at 2 by her names although her telephone went from 1 to 9, Alan at 1 by his telephone
  // despite the new surname, and Grace is gone. The twins get 0 and 3, as one entry is never given
  // to two cards. The new person at 4 belongs to no card.
  EXPECT_EQ(MatchPersons(directory, synced), (std::vector<int>{2, 1, -1, 0, 3}));
  // Two persons of the same names changed: neither is guessed.
  Person otherAda = ada;
  otherAda.Phone = "8";
  // Telephones 9 and 8 both differ from the synced 1 and the names fit both, so nothing tells
  // which is which.
  EXPECT_EQ(MatchPersons({adaChanged, otherAda}, {&ada, &ada}), (std::vector<int>{-1, -1}));
}

TEST(EditedCard, RewritesOnlyWhatTheChangedFieldsGive) {
  const std::string card =
      "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:u1\r\nN:Doe;Jane;;;\r\nFN:Jane Doe\r\n"
      "TEL;VALUE=uri;TYPE=home:tel:+1-555-0100\r\nTEL;TYPE=cell,pref:+1 555 0101\r\n"
      "ORG:Acme\r\nPHOTO:data:image/png;base64,iVBORw0KGgo=\r\nNOTE:Met at the fair\r\n"
      "END:VCARD\r\n";
  Person person = ReadCard(card, Charset::Cp437).Fields;
  // The preferred cell number is the person's telephone although the home number comes first in
  // the card, so the edit has to reach the second TEL line and leave the first alone.
  ASSERT_EQ(person.Phone, "+1 555 0101");
  person.Phone = "+1 555 0199";
  // Only one word is replaced, because Comments can also carry what has no field of its own, such
  // as a second telephone; assigning a new text would drop that.
  person.Comments.replace(person.Comments.find("fair"), 4, "market");
  const std::string edited =
      EditedCard(card, person, {Field::Phone, Field::Comments}, Charset::Cp437);
  // The whole text is compared, so the photo, the organisation, the home number and the order of
  // the lines must all come through byte for byte.
  EXPECT_EQ(edited,
            "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:u1\r\nN:Doe;Jane;;;\r\nFN:Jane Doe\r\n"
            "TEL;VALUE=uri;TYPE=home:tel:+1-555-0100\r\nTEL;TYPE=cell,pref:+1 555 0199\r\n"
            "ORG:Acme\r\nPHOTO:data:image/png;base64,iVBORw0KGgo=\r\nNOTE:Met at the market\r\n"
            "END:VCARD\r\n");
  EXPECT_EQ(ReadCard(edited, Charset::Cp437).Fields, person) << "read back as the person";
  person.Address = "1 Main Street\r\nSpringfield";
  // The card has no ADR yet, so here a property has to be added, from an address of two lines.
  // Only the reading back is checked, which leaves open where the new line goes.
  const std::string addressed = EditedCard(edited, person, {Field::Address}, Charset::Cp437);
  EXPECT_EQ(ReadCard(addressed, Charset::Cp437).Fields, person);
}

}  // namespace
}  // namespace tellora::sync
