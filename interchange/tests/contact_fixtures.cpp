/*
 * Holds the expected result of importing each sample export, as data that the parameterised import
 * test runs through one entry at a time. An entry pairs a file name, resolved against
 * FixtureFolder, with the persons in the order they must be read and a count of each property that
 * is reported as not kept. The import test compares every field exactly, so a change in how extra
 * numbers, addresses or birthdays are worded in the comments must be made here too.
 */
#include "interchange/tests/contact_fixtures.h"

namespace tellora::interchange::testing {

// Where a letter that is also a hex digit follows an escaped byte, the literal is split. A hex
// escape takes in as many hex digits as follow it, so "\x9F" and "e 5" written together would be
// read as one escape, \x9Fe, too large for a char.
std::vector<Fixture> Fixtures() {
  return {
      {"phone_2_1.vcf",
       {Text("M\xC3\xBCller", "J\xC3\xBCrgen",
             "Hauptstra\xC3\x9F"
             "e 5\nBerlin\n10115\nDeutschland",
             "030 1234567", "juergen@example.de",
             "Phone (cell): +49 171 2345678\n"
             "Kennt sich mit Z\xC3\xBCgen aus.\nZweite Zeile, mit Komma; und Semikolon."),
        Text("G\xC3\xB3mez",
             "Ana Mar\xC3\xAD"
             "a",
             "", "+34 91 123 45 67", "", "")},
       {{"PHOTO", 1}}},
      {"grouped_3_0.vcf",
       {Text("Lovelace", "Ada Augusta", "12 St James's Square\nLondon\nSW1Y 4JH\nUnited Kingdom",
             "+44 20 7946 0001", "ada@engines.example",
             "Phone (Mobile): +44 7700 900123\n"
             "E-mail (Other): countess@example.org\n"
             "Organisation: Analytical Engines Ltd, Research\n"
             "A long note that a phone folds over more than one line, because it is wider than "
             "seventy-five octets; and it says so."),
        Text("Hopper", "Grace Brewster", "", "+1 555 0100", "", "")},
       {{"X-ABADR", 1}, {"X-SOCIALPROFILE", 1}}},
      {"vcard_4_0.vcf",
       {Text("du Ch\xC3\xA2telet", "Marquise \xC3\x89milie",
             "Ch\xC3\xA2teau de Cirey\nCirey-sur-Blaise\n52110\nFrance", "+33-1-23-45-67-89",
             "emilie@home.example", "E-mail (work): emilie@cirey.example\nBirthday: 17061217")},
       {}},
      {"google.csv",
       {Text("Turing", "Alan Mathison", "Wilmslow Road\nManchester", "+44 7700 900456",
             "alan@bletchley.example",
             "Phone (Mobile): +44 7700 900789\n"
             "Phone (Home): +44 1908 640404\n"
             "E-mail (Work): turing@manchester.example\n"
             "Birthday: 1912-06-23\n"
             "Bletchley Park, Hut 8\nBroke \"Enigma\""),
        Text("Byron", "Ada", "12 St James's Square\nLondon\nSW1", "", "", "")},
       {}},
      {"outlook.csv",
       {Text("Hopper", "Dr. Grace Brewster", "1 Navy Way\nArlington\nVA\n22201\nUSA", "+1 555 0101",
             "grace@navy.example",
             "Phone (Home Phone): +1 555 0102\n"
             "Organisation: US Navy\nTitle: Rear Admiral\nFound the first bug.")},
       {}},
  };
}

}  // namespace tellora::interchange::testing
