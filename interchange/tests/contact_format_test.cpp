// The table of formats: each row names, tells apart, reads and writes its
// own format, and the command line takes every one.

#include "interchange/contact_format.h"

#include <gtest/gtest.h>

#include "interchange/command_line.h"
#include "interchange/tests/contact_fixtures.h"

namespace tellora::interchange {
namespace {

using testing::Text;

TEST(ContactFormats, EachRowReadsBackWhatItWritesAndTellsItsOwnOutputApart) {
  // The first contact puts quotes, commas, a semicolon and line breaks into its fields, which a
  // format must escape to get back unchanged. The second leaves four of its fields empty.
  const std::vector<ContactText> contacts = {
      Text("Byron", "Ada", "12 St James's Square\nLondon", "+44 20 7946 0018", "ada@engine.org",
           "Notes; with \"quotes\", commas\nand lines"),
      Text("Hopper", "Grace", "", "", "", "")};
  // The rows are taken by reference because the checks below compare addresses: a lookup must
  // return this very row, and a copy would never match.
  for (const ContactFormat& format : ContactFormats()) {
    SCOPED_TRACE(std::string(format.Name));
    EXPECT_EQ(FormatNamed(format.Name), &format);
    std::string written = format.Begin();
    for (const ContactText& contact : contacts) format.Write(contact, {}, written);
    // The format is recognised from the written text alone, with no name given.
    EXPECT_EQ(FormatOfText(written), &format);
    const ContactsRead read = format.Read(HeldText(written), "x", SIZE_MAX);
    ASSERT_FALSE(read.Problem) << read.Problem->Message;
    // Stops here on a wrong count, since the loop below indexes both lists together.
    ASSERT_EQ(read.Contacts.size(), contacts.size());
    for (std::size_t i = 0; i < contacts.size(); ++i) EXPECT_EQ(read.Contacts[i].Text, contacts[i]);
    auto line = ReadCardCommandLine({"export", "--format", std::string(format.Name)});
    ASSERT_TRUE(std::holds_alternative<CardCommandLine>(line));
    EXPECT_EQ(std::get<CardCommandLine>(line).Format, &format);
    EXPECT_NE(HelpText().find(std::string(format.Description)), std::string::npos);
  }
}

}  // namespace
}  // namespace tellora::interchange
