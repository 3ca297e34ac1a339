// What the main window's boxes take from the keyboard and from a paste.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <string>

#include "core/directory_file.h"
#include "windows/classlib/message_box.h"
#include "windows/classlib/qt_widgets.h"
#include "windows/resources/ids.h"
#include "windows/tests/gui_test_support.h"

namespace tellora::testing {
namespace {

using namespace resources;

// Letters a to z over and over, `count` of them.
QString Letters(int count) {
  QString letters;
  for (int i = 0; i < count; ++i) letters.append(QChar('a' + i % 26));
  return letters;
}

// The field bytes of what a box shows.
std::string Shown(QWidget* box) {
  if (auto* line = qobject_cast<QLineEdit*>(box))
    return classlib::BytesOfText(line->text(), classlib::Lines::Single);
  return classlib::BytesOfText(qobject_cast<QPlainTextEdit*>(box)->toPlainText(),
                               classlib::Lines::Multi);
}

void PutCaretAt(QWidget* box, int position) {
  if (auto* line = qobject_cast<QLineEdit*>(box)) {
    line->setCursorPosition(position);
    return;
  }
  auto* lines = qobject_cast<QPlainTextEdit*>(box);
  QTextCursor cursor = lines->textCursor();
  cursor.setPosition(position);
  lines->setTextCursor(cursor);
}

// Text put into a box of the first person, typed or pasted at a caret
// position, over what the file gave the field, with the file's bytes in
// a charset.
struct BoxInput {
  const char* Name;
  Field Box;
  bool Pasted;
  std::string Before;
  int Caret;
  QString Input;
  std::string Kept;
  bool Beeps;
  FileCharset Charset = WindowedProgramCharset;
};

std::ostream& operator<<(std::ostream& out, const BoxInput& input) { return out << input.Name; }

class BoxInputTest : public ::testing::TestWithParam<BoxInput> {
 protected:
  void SetUp() override { classlib::SetCodePage(GetParam().Charset); }
  void TearDown() override { classlib::SetCodePage(WindowedProgramCharset); }
  QWidget* Box(RunningProgram& program, Field field) {
    switch (field) {
      case Field::Address: return program.Address();
      case Field::Phone: return program.Phone();
      case Field::EMail: return program.EMail();
      default: return program.Comments();
    }
  }
  TemporaryFolder folder_;
};

TEST_P(BoxInputTest, TheBoxAndThePersonKeepTheSameAndARefusalBeeps) {
  const BoxInput& input = GetParam();
  Directory directory = NamesDirectory({{"Adams", "Ann"}, {"Baker", "Bob"}});
  directory[0].FieldText(input.Box) = input.Before;
  WriteFile(folder_.File(), DirectoryBytes(directory));
  RunningProgram program(folder_.Path());
  QWidget* box = Box(program, input.Box);
  box->setFocus();
  PutCaretAt(box, input.Caret);
  const std::size_t beepsBefore = classlib::BeepLog().size();
  if (input.Pasted) {
    Paste(box, input.Input);
  } else {
    TypeText(box, input.Input);
  }
  EXPECT_EQ(classlib::BeepLog().size() > beepsBefore, input.Beeps);
  EXPECT_EQ(Shown(box), input.Kept);
  EXPECT_EQ(program.App().GetDirectory()[0].FieldText(input.Box), input.Kept);
  program.ClickEntry(1);
  program.ClickEntry(0);
  EXPECT_EQ(Shown(box), input.Kept);
}

const std::string Lines63 = [] {
  std::string lines;
  for (int i = 0; i < 63; ++i) lines += "ab\r\n";
  return lines + "ab";
}();

INSTANTIATE_TEST_SUITE_P(
    Limits, BoxInputTest,
    ::testing::Values(BoxInput{"CommentsTakeAPasteOf255Bytes", Field::Comments, true, "", 0,
                               Letters(255), Letters(255).toStdString(), false},
                      BoxInput{"CommentsCutAPasteOf300", Field::Comments, true, "", 0, Letters(300),
                               Letters(255).toStdString(), true},
                      BoxInput{"CommentsStopTyping", Field::Comments, false, "", 0, Letters(260),
                               Letters(255).toStdString(), true},
                      // A line break is two bytes of the field, and never cut in half.
                      BoxInput{"AddressCountsLineBreaksTwice", Field::Address, true, "", 0,
                               QString("ab\n").repeated(100), Lines63, true},
                      BoxInput{"EMailStopsTypingInCapitals", Field::EMail, false, "", 0,
                               Letters(300), Letters(255).toUpper().toStdString(), true},
                      // Pasted between, the text after the caret stays whole.
                      BoxInput{"APasteBetweenKeepsTheTail", Field::Comments, true,
                               std::string(250, 'x'), 10, "0123456789",
                               std::string(10, 'x') + "01234" + std::string(240, 'x'), true}),
    [](const auto& testInfo) { return std::string(testInfo.param.Name); });

// A one-line box takes a pasted line break or tab as a blank; a multi-line
// box keeps them. Capitals are made of what is typed, and what the field
// held stays as it was.
INSTANTIATE_TEST_SUITE_P(
    Pastes, BoxInputTest,
    ::testing::Values(BoxInput{"EMailTakesBreaksAndTabsAsBlanks", Field::EMail, true, "", 0,
                               "line1\nline2\ttab", "LINE1 LINE2 TAB", false},
                      BoxInput{"EMailTakesEveryKindOfBreakAsOneBlank", Field::EMail, true, "", 0,
                               QString::fromUtf16(u"a\r\nb\rc\u2029d\u2028e"), "A B C D E", false},
                      BoxInput{"CommentsKeepBreaksAndTabs", Field::Comments, true, "", 0,
                               "line1\nline2\ttab", "line1\r\nline2\ttab", false},
                      BoxInput{"CapitalsOnlyOfWhatIsTyped", Field::EMail, false, "ann@x.org", 0,
                               "b", "Bann@x.org", false}),
    [](const auto& testInfo) { return std::string(testInfo.param.Name); });

// A character the file's charset has no byte for becomes its closest
// letter, or '?' where there is none, with a beep: never nothing. A
// letter pasted as a base and its mark counts as the letter, an emoji
// made of several characters as one.
INSTANTIATE_TEST_SUITE_P(
    Characters, BoxInputTest,
    ::testing::Values(
        BoxInput{"PastedDvorak", Field::Comments, true, "", 0,
                 QString::fromUtf16(u"Dvo\u0159\u00e1k"), "Dvor\xE1k", true},
        BoxInput{"PastedLodz", Field::Comments, true, "", 0,
                 QString::fromUtf16(u"\u0141\u00f3d\u017a"),
                 "L\xF3"
                 "dz",
                 true},
        BoxInput{"TypedLodz", Field::Address, false, "", 0,
                 QString::fromUtf16(u"\u0141\u00f3d\u017a"),
                 "L\xF3"
                 "dz",
                 true},
        BoxInput{"OmegaAndEmojiAreQuestionMarks", Field::Comments, true, "", 0,
                 QString::fromUtf16(u"\u03a9 \U0001F600 \U0001F44D\U0001F3FD."), "? ? ?.", true},
        BoxInput{"ALetterAndItsMarkAsOne", Field::Comments, true, "", 0,
                 QString::fromUtf16(u"Dvor\u030Ca\u0301k"), "Dvor\xE1k", true},
        BoxInput{"CapitalsOfTheClosestLetters", Field::EMail, true, "", 0,
                 QString::fromUtf16(u"\u0142\u00f3d\u017a"),
                 "L\xD3"
                 "DZ",
                 true},
        BoxInput{"TheFilesOwnCharactersAsTheyAre", Field::Comments, true, "", 0,
                 QString::fromUtf16(u"\u20ac \u00e9 \u0160"), "\x80 \xE9 \x8A", false},
        // In code page 437 Omega has a byte of its own and the euro none.
        BoxInput{"Cp437HasOmega", Field::Comments, true, "", 0,
                 QString::fromUtf16(u"\u03a9 \u00fc \u20ac"), "\xEA \x81 ?", true,
                 FileCharset::Cp437},
        BoxInput{"Cp437ShowsAndKeepsItsBytes", Field::Comments, false, "M\x81ller \xEA", 8, "!",
                 "M\x81ller \xEA!", false, FileCharset::Cp437}),
    [](const auto& testInfo) { return std::string(testInfo.param.Name); });

}  // namespace
}  // namespace tellora::testing
