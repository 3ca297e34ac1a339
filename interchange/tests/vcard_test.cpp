// The vCard writer's lines and escapes, and the reader's choices among
// the forms that real programs write.

#include <gtest/gtest.h>

#include "interchange/tests/contact_fixtures.h"
#include "interchange/vcard_reader.h"
#include "interchange/vcard_writer.h"

namespace tellora::interchange {
namespace {

using testing::Text;

// Splits the card at CR LF and drops those two octets, so the lengths the tests measure are
// without the line break. A blank line stays as an empty string. Text after the last CR LF is not
// in the result; it fails the check below instead.
std::vector<std::string> PhysicalLines(const std::string& card) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // The search sets `end` in the loop's condition, before the body uses it. The step to `end + 2`
  // passes both CR and LF; a step of one would leave the LF at the head of the next line.
  for (std::size_t end; (end = card.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(card.substr(start, end - start));
  // After the last CR LF `start` stands at the card's size, or short of it by an unended tail.
  // This is an EXPECT because GoogleTest's ASSERT macros return without a value, which a function
  // with a result cannot do.
  EXPECT_EQ(start, card.size()) << "a line without CR LF at the end";
  return lines;
}

// Undoes the writer's folding: a line that starts with a space is added to the line before it
// without that space. The other lines are parted by a bare LF, with none after the last, so a
// search for text ending in "\n" finds a property only when another line follows it.
std::string Unfolded(const std::string& card) {
  std::string unfolded;
  for (const std::string& line : PhysicalLines(card)) {
    // Just one space is the fold's mark. A second one belongs to the value, so "  folds" adds "
    // folds".
    if (!line.empty() && line[0] == ' ')
      unfolded += line.substr(1);
    else
      unfolded += (unfolded.empty() ? "" : "\n") + line;
  }
  return unfolded;
}

// Whether a line ends inside an escape: after an odd run of backslashes,
// or of the carets of a vCard 4.0 parameter.
bool EndsInsideEscape(const std::string& line) {
  for (char escape : {'\\', '^'}) {
    const std::size_t last = line.find_last_not_of(escape);
    // The run is what follows the last other character: for `ab\\\` that character is at 1, so the
    // run is 5 - 2 = 3, which is odd, and the last backslash has lost its partner. Without any
    // other character the whole line is the run, and an empty line gives 0.
    const std::size_t run = line.size() - (last == std::string::npos ? 0 : last + 1);
    if (run % 2 == 1) return true;
  }
  return false;
}

TEST(VCardWriter, FoldsAt75OctetsNeverInsideACharacterOrAnEscape) {
  // Two- and three-byte characters and escapes at every offset of a fold,
  // in the notes and in the address, which 4.0 writes as a parameter too.
  for (VCardVersion version : {VCardVersion::V30, VCardVersion::V40}) {
    // Each unit becomes a different form on the way out: the accented letter and the euro sign
    // stay two and three bytes, the semicolon and the line break turn into two-character escapes
    // in the note, and the caret is doubled only in a 4.0 parameter.
    for (std::string unit : {"\xC3\xA9", "\xE2\x82\xAC", ";", "a\xC3\xA9;", "\n", "^"}) {
      // The longest unit takes five octets once its semicolon is escaped, so leads of 0 to 5 move
      // the first fold across each of its octets.
      for (int lead = 0; lead < 6; ++lead) {
        // Whole units are added until there are at least 250 octets, so the text never ends in
        // half a character. With "NOTE:" before it, such a value needs four physical lines or
        // more.
        std::string text(static_cast<std::size_t>(lead), 'x');
        while (text.size() < 250) text += unit;
        // The arguments of Text are surname, first names, address, telephone, e-mail and comments,
        // so the long text is both the address and the note.
        const std::string card = VCardOf(Text("S", "F", text, "", "", text), version);
        const std::vector<std::string> lines = PhysicalLines(card);
        for (std::size_t i = 0; i < lines.size(); ++i) {
          const std::string& line = lines[i];
          // The limit counts the space that starts a continuation line but not the CR LF, which
          // PhysicalLines has taken off.
          EXPECT_LE(line.size(), 75u);
          // Only a line followed by one that starts with a space was folded; any other ends where
          // its property ends. The test for the last line must come first, as it keeps `i + 1`
          // inside the vector.
          if (i + 1 == lines.size() || lines[i + 1].rfind(' ', 0) != 0) continue;  // no fold
          // A lead byte of UTF-8 has its two top bits set, so 0xC3 at the end of a line means that
          // its second byte went to the next. A continuation byte such as 0xA9 gives 0x80 here and
          // passes.
          EXPECT_FALSE(!line.empty() && (static_cast<unsigned char>(line.back()) & 0xC0) == 0xC0)
              << "a character split after " << line;
          EXPECT_FALSE(EndsInsideEscape(line)) << "an escape split after " << line;
        }
        std::string escaped;
        // The expected escapes are worked out here and not taken from the writer. Only the
        // semicolon and the line break need one among these units; a unit with a comma or a
        // backslash would need its own case here.
        for (char c : text)
          escaped += c == ';' ? std::string("\\;") : c == '\n' ? "\\n" : std::string(1, c);
        // The closing "\n" makes the match cover the value to its end. It cannot be mistaken for a
        // line break in the text, which is written as a backslash and an "n".
        EXPECT_NE(Unfolded(card).find("NOTE:" + escaped + "\n"), std::string::npos);
      }
    }
  }
}

TEST(VCardWriter, Writes30WithEveryFieldEscapedAndEmptyFieldsLeftOut) {
  const std::string card =
      VCardOf(Text("O'Neil, Jr.", "Ann;Marie", "1 A\\B St\nDublin", "", "ANN@EXAMPLE.IE", ""),
              VCardVersion::V30);
  // The UID is cut out of the card itself, as its value is worked out by the writer. This counts
  // on UID being the last property before END.
  const std::string uid = card.substr(card.find("UID:"), card.find("\r\nEND") - card.find("UID:"));
  // The whole card is compared, so the order of the properties counts too, and an empty telephone
  // or comment must leave no TEL or NOTE. The address goes undivided into the third of ADR's seven
  // parts, and 3.0 repeats it as a LABEL.
  EXPECT_EQ(Unfolded(card),
            "BEGIN:VCARD\nVERSION:3.0\n"
            "N:O'Neil\\, Jr.;Ann\\;Marie;;;\n"
            "FN:Ann\\;Marie O'Neil\\, Jr.\n"
            "ADR:;;1 A\\\\B St\\nDublin;;;;\n"
            "LABEL:1 A\\\\B St\\nDublin\n"
            "EMAIL:ANN@EXAMPLE.IE\n" +
                uid + "\nEND:VCARD");
}

TEST(VCardWriter, Writes40WithTheAddressLabelAsAParameter) {
  const std::string card =
      VCardOf(Text("Byron", "Ada", "\"The\" ^Priory\nLondon", "1", "", "x"), VCardVersion::V40);
  const std::string unfolded = Unfolded(card);
  EXPECT_NE(unfolded.find("VERSION:4.0\n"), std::string::npos);
  // One address is escaped in two ways. In the quoted parameter a quote becomes `^'`, a caret `^^`
  // and a line break `^n`; in the value after the colon quotes and carets stand as they are and
  // the line break is a backslash and an "n".
  EXPECT_NE(
      unfolded.find("ADR;LABEL=\"^'The^' ^^Priory^nLondon\":;;\"The\" ^Priory\\nLondon;;;;\n"),
      std::string::npos)
      << unfolded;
  // The leading "\n" looks for a property of that name at the start of a line, which 4.0 must not
  // have beside the parameter.
  EXPECT_EQ(unfolded.find("\nLABEL:"), std::string::npos);
}

TEST(VCardWriter, GivesAnUnchangedPersonTheSameUidEachTime) {
  auto uid = [](const ContactText& text) {
    const std::string card = VCardOf(text, VCardVersion::V30);
    return card.substr(card.find("UID:"), card.find("\r\nEND") - card.find("UID:"));
  };
  const ContactText ada = Text("Byron", "Ada", "", "", "", "");
  EXPECT_EQ(uid(ada), uid(ada));
  // The two differ by a single space in the comments, which is enough for another UID: it follows
  // from the content, not from the name alone.
  EXPECT_NE(uid(ada), uid(Text("Byron", "Ada", "", "", "", " ")));
  // A UUID written out has 32 hexadecimal digits and 4 hyphens, which makes 36 characters.
  EXPECT_EQ(uid(ada).size(), std::string("UID:urn:uuid:").size() + 36);
}

struct ReadCase {
  // Becomes the last part of the test's name, so GoogleTest needs it to be unique and made of
  // letters, digits and underscores only.
  std::string Name;
  std::string Card;  // the lines between BEGIN and END
  ContactText Expected;
};

class VCardReading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(VCardReading, TakesWhatTheCardMeans) {
  // END is joined straight on, so each Card must bring its own last line break. A lone CR will do:
  // the reader ends a line there when a known property name and a colon or semicolon follow, as in
  // "EMAIL:e\r" before "END:VCARD".
  const ContactsRead read = ReadVCards("BEGIN:VCARD\r\n" + GetParam().Card + "END:VCARD\r\n", "x");
  // These two checks stop the test, since the next lines use the first contact. The message is
  // read only when the check fails, which is when there is a Problem to point to.
  ASSERT_FALSE(read.Problem) << read.Problem->Message;
  ASSERT_EQ(read.Contacts.size(), 1u);
  EXPECT_EQ(read.Contacts[0].Text, GetParam().Expected);
}

// Most of these cards have an FN and no N; its last word is then the surname, so "FN:A" gives
// surname "A" and no first names. Quoted-printable lines are joined before they are decoded:
// `a=3Db=` loses its last "=", takes on `=C3=A9` and only then becomes "a=b" and an accented e. A
// literal is broken off after a \x escape when the next letter is a hexadecimal digit, as before
// "ez", or the compiler would read that letter as part of the escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, VCardReading,
    ::testing::Values(
        ReadCase{"BackslashesEscapeIn30",
                 "VERSION:3.0\r\nN:A\\\\B\\,C\\;D;E\\nF;;;\r\nNOTE:x\\Ny\\:z\r\n",
                 Text("A\\B,C;D", "E\nF", "", "", "", "x\ny:z")},
        ReadCase{"OnlySemicolonsEscapeIn21", "VERSION:2.1\r\nN:A\\B\\;C;D\\nE,F\r\n",
                 Text("A\\B;C", "D\\nE,F", "", "", "", "")},
        ReadCase{"TheListsOfANameAreWordsOfIt",
                 "VERSION:4.0\r\nN:Stevenson;John;Philip,Paul;Dr.;Jr.,M.D.,A.C.P.\r\n",
                 Text("Stevenson Jr. M.D. A.C.P.", "Dr. John Philip Paul", "", "", "", "")},
        ReadCase{"Pref1OfVersion40WinsOverTheFirst",
                 "VERSION:4.0\r\nFN:A B\r\nTEL;PREF=2:1\r\nTEL;PREF=1:2\r\nTEL:3\r\n",
                 Text("B", "A", "", "2", "", "Phone: 1\nPhone: 3")},
        ReadCase{"AQuotedListOfTypesIsAList",
                 "VERSION:4.0\r\nFN:A\r\nTEL;TYPE=\"cell,voice\":1\r\nTEL;TYPE=\"home,pref\":2\r\n",
                 Text("A", "", "", "2", "", "Phone (cell): 1")},
        ReadCase{"ATelUriLosesItsScheme",
                 "VERSION:4.0\r\nFN:A\r\nTEL;VALUE=uri:tel:+1-555\r\nEMAIL:tel:x\r\n",
                 Text("A", "", "", "+1-555", "tel:x", "")},
        ReadCase{"ALabelStandsInForAMissingAddress",
                 "VERSION:3.0\r\nFN:A\r\nLABEL;TYPE=HOME:1 High St\\nLeeds\r\n",
                 Text("A", "", "1 High St\nLeeds", "", "", "")},
        ReadCase{"TheLabelParameterStandsInForEmptyAddressParts",
                 "VERSION:4.0\r\nFN:A\r\nADR;LABEL=\"^'The^' ^^Priory^nLondon\":;;;;;;\r\n",
                 Text("A", "", "\"The\" ^Priory\nLondon", "", "", "")},
        ReadCase{"TheAddressPartsAreLinesAndTheLabelIsNotRepeated",
                 "VERSION:3.0\r\nFN:A\r\nADR:PO 1;;2 Mill Rd;York;;YO1;UK\r\n"
                 "LABEL:2 Mill Rd\\nYork\r\n",
                 Text("A", "", "PO 1\n2 Mill Rd\nYork\nYO1\nUK", "", "", "")},
        ReadCase{"NotesAreJoinedAsLines",
                 "VERSION:3.0\r\nFN:A\r\nNOTE:one\r\nNOTE:two\r\nNICKNAME:Al\r\n",
                 Text("A", "", "", "", "", "Nickname: Al\none\ntwo")},
        ReadCase{"AQuotedPrintableSoftBreakJoinsTheNextLine",
                 "VERSION:2.1\r\nFN:A\r\nNOTE;ENCODING=QUOTED-PRINTABLE:a=3Db=\r\n=C3=A9\r\n"
                 "TEL;QUOTED-PRINTABLE:1=\r\n2\r\n",
                 Text("A", "", "", "12", "", "a=b\xC3\xA9")},
        ReadCase{
            "TheWordsOfALabelMakeNoValueQuotedPrintable",
            "VERSION:4.0\r\nFN:A\r\nADR;LABEL=\"QUOTED-PRINTABLE St\":;;QUOTED-PRINTABLE St=\r\n"
            " 9;;;;\r\n",
            Text("A", "", "QUOTED-PRINTABLE St=9", "", "", "")},
        ReadCase{"ALoneCarriageReturnEndsALineAmongTheOthers",
                 "VERSION:3.0\rFN:Ada Byron\r\nTEL:1\rNOTE:n\nEMAIL:e\r",
                 Text("Byron", "Ada", "", "1", "e", "n")},
        // Quirks of real exports, each read as the program that wrote it meant.
        ReadCase{"CrCrLfLineEndsAndAFoldedLine",
                 "VERSION:3.0\r\r\nFN:Ada Byron\r\r\nNOTE:a note that\r\r\n  folds\r\r\n",
                 Text("Byron", "Ada", "", "", "", "a note that folds")},
        ReadCase{"ALoneCarriageReturnInAValueIsALineBreak",
                 "VERSION:3.0\r\nFN:Ada Byron\r\nNOTE:first line\rsecond line\r\nTEL:1\r\n",
                 Text("Byron", "Ada", "", "1", "", "first line\nsecond line")},
        ReadCase{"CommentLinesArePassedOver",
                 "# written by hand\r\nVERSION:3.0\r\n#FN:Nobody\r\nFN:Ada Byron\r\n",
                 Text("Byron", "Ada", "", "", "", "")},
        ReadCase{"EightBitQuotedPrintableWithoutACharsetIsUtf8OrWindows1252",
                 "VERSION:2.1\r\nN;ENCODING=QUOTED-PRINTABLE:M=FCller;J=FCrgen\r\n"
                 "NOTE;ENCODING=QUOTED-PRINTABLE:Z=C3=BCge\r\n",
                 Text("M\xC3\xBCller", "J\xC3\xBCrgen", "", "", "", "Z\xC3\xBCge")},
        ReadCase{"ATrailingBackslashContinuesAValueIn21",
                 "VERSION:2.1\r\nFN:Ada Byron\r\nADR;HOME:;;Packstation 101\\\r\n"
                 "Hauptstr. 1;Berlin;;10115;Germany\r\nTEL:1\r\n",
                 Text("Byron", "Ada", "Packstation 101\nHauptstr. 1\nBerlin\n10115\nGermany", "1",
                      "", "")},
        ReadCase{"ABase64PhotoOfUnfoldedLinesEndsAtABlankLine",
                 "VERSION:2.1\r\nFN:Ada Byron\r\nPHOTO;ENCODING=BASE64;TYPE=JPEG:\r\n/9j/4AAQ\r\n"
                 "SkZJRg==\r\n\r\nTEL;CELL:1\r\n",
                 Text("Byron", "Ada", "", "1", "", "")},
        ReadCase{"Utf8ButForAByteKeepsItsCharacters",
                 "VERSION:2.1\r\nFN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=C3=91u=C3=B1ez=80\r\n",
                 Text("\xC3\x91u\xC3\xB1"
                      "ez\xEF\xBF\xBD",
                      "", "", "", "", "")},
        ReadCase{"AParameterNotInUtf8IsReadAsWindows1252",
                 "VERSION:3.0\r\nFN:A\r\nEMAIL:a@x\r\nEMAIL;TYPE=H\xF6me:b@x\r\n",
                 Text("A", "", "", "", "a@x", "E-mail (h\xC3\xB6me): b@x")},
        // The telephone: the preferred one, else one for calls before a fax
        // or pager, which go to the comments with their label.
        ReadCase{"AFaxGivenFirstIsNotTheTelephone",
                 "VERSION:3.0\r\nFN:A\r\nTEL;TYPE=FAX,WORK:1\r\nTEL;TYPE=WORK:2\r\n",
                 Text("A", "", "", "2", "", "Phone (fax, work): 1")},
        ReadCase{"ALabelledFaxIsNotTheTelephone",
                 "VERSION:3.0\r\nFN:A\r\nitem1.TEL:1\r\nitem1.X-ABLabel:_$!<WorkFax>!$_\r\n"
                 "TEL;TYPE=HOME:2\r\n",
                 Text("A", "", "", "2", "", "Phone (WorkFax): 1")},
        ReadCase{"APagerAloneGoesToTheComments", "VERSION:3.0\r\nFN:A\r\nTEL;TYPE=PAGER:3\r\n",
                 Text("A", "", "", "", "", "Phone (pager): 3")},
        // Names.
        ReadCase{"TheFullNameStandsInWhenNGivesNoName",
                 "VERSION:3.0\r\nN:;;;;\r\nFN:Ada King Lovelace\r\n",
                 Text("Lovelace", "Ada King", "", "", "", "")},
        ReadCase{"ACompanyCardKeepsTheCompanysNameWhole",
                 "VERSION:3.0\r\nN:;;;;\r\nFN:Apple Computer AG\r\nORG:Apple Computer AG;\r\n"
                 "X-ABShowAs:COMPANY\r\n",
                 Text("Apple Computer AG", "", "", "", "", "")},
        ReadCase{"AnOrganisationAloneIsACompany",
                 "VERSION:3.0\r\nORG:Analytical Engines Ltd;Research\r\nTEL:1\r\n",
                 Text("Analytical Engines Ltd", "", "", "1", "",
                      "Organisation: Analytical Engines Ltd, Research")},
        ReadCase{"ACompanysCardKeepsItsPersonAsTheFirstNames",
                 "VERSION:3.0\r\nN:Cook;Tim;;;\r\nORG:Apple\r\nX-ABShowAs:COMPANY\r\n",
                 Text("Apple", "Tim Cook", "", "", "", "")},
        ReadCase{"ACardWithoutANameTakesItsNickname",
                 "VERSION:3.0\r\nNICKNAME:Countess\r\nEMAIL:ada@example.org\r\n",
                 Text("Countess", "", "", "", "ada@example.org", "Nickname: Countess")},
        ReadCase{"ACardWithOnlyAnEMailIsNamedByIt",
                 "VERSION:2.1\r\nEMAIL;INTERNET:ada@example.org\r\n",
                 Text("ada@example.org", "", "", "", "ada@example.org", "")},
        ReadCase{"OfSeveralAltIdFormsTheFirst",
                 "VERSION:4.0\r\nN;ALTID=1;LANGUAGE=ja:\xE5\xB1\xB1\xE7\x94\xB0;\xE5\xA4\xAA"
                 "\xE9\x83\x8E;;;\r\nN;ALTID=1;LANGUAGE=en:Yamada;Taro;;;\r\n",
                 Text("\xE5\xB1\xB1\xE7\x94\xB0", "\xE5\xA4\xAA\xE9\x83\x8E", "", "", "", "")}),
    [](const auto& test) { return test.param.Name; });

// What a card holds beyond the six fields is told and keeps the card
// whole, so that it is kept aside; it never ends the card early.
TEST(VCardReader, AnAgentsCardAndASecondNameStayWithTheirCard) {
  // The inner card has its own BEGIN, N and END, and the outer EMAIL comes after that END. A
  // reader that closed the card at the first END would lose the address.
  const std::string agent =
      "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Boss;Big\r\nAGENT:\r\nBEGIN:VCARD\r\nVERSION:2.1\r\n"
      "N:Helper;Little\r\nEND:VCARD\r\nEMAIL:boss@example.org\r\nEND:VCARD\r\n";
  const std::string names =
      "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;Jo;;;\r\nFN:Jo Doe\r\nN:Roe;Ann;;;\r\nFN:Ann Roe\r\n"
      "END:VCARD\r\n";
  // Both cards go in as one text, so a wrong end of the first would also spoil the second.
  const ContactsRead read = ReadVCards(agent + names, "x");
  ASSERT_EQ(read.Contacts.size(), 2u);
  EXPECT_EQ(read.Contacts[0].Text, Text("Boss", "Big", "", "", "boss@example.org", ""));
  EXPECT_EQ(read.Contacts[0].NotKept, std::vector<std::string>{"AGENT"});
  // The original runs from the outer BEGIN through the outer END with its CR LF, the inner card
  // included, byte for byte.
  EXPECT_EQ(read.Contacts[0].Original.Text(), agent);
  EXPECT_TRUE(read.PassedOver.empty());
  EXPECT_EQ(read.Contacts[1].Text, Text("Doe", "Jo", "", "", "", ""));
  // The first N and FN are used; the later pair is named here in the order of the card. The
  // parentheses keep the macro from taking the comma in the braces as one between its arguments.
  EXPECT_EQ(read.Contacts[1].NotKept, (std::vector<std::string>{"N", "FN"}));
  EXPECT_EQ(read.Contacts[1].Original.Text(), names);
}

// The full name is the names written out, in any order; one that says
// more is kept with the card.
TEST(VCardReader, AFullNameThatSaysMoreThanTheNamesStaysWithItsCard) {
  const ContactsRead read = ReadVCards(
      "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Mustermann;Max\r\nFN:Maxl\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;John;;Mr.;\r\nFN:Doe\\, Mr. John\r\nEND:VCARD\r\n",
      "x");
  ASSERT_EQ(read.Contacts.size(), 2u);
  // "Maxl" is not among the words of N, "Max" and "Mustermann", so FN is told as not kept.
  EXPECT_EQ(read.Contacts[0].NotKept, std::vector<std::string>{"FN"});
  EXPECT_FALSE(read.Contacts[0].Original.Text().empty());
  // "Doe, Mr. John" has the same words as N's surname, first name and prefix; their order and the
  // comma make no difference.
  EXPECT_TRUE(read.Contacts[1].NotKept.empty());
}

}  // namespace
}  // namespace tellora::interchange
