#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interchange/contact.h"

namespace tellora::interchange {

// Utf8OfUnnamedBytes() is bytes that name no charset (or UTF-8) as UTF-8:
// as they are where they are UTF-8; where they are that but for a few
// bytes, with each of those as U+FFFD; else read as what the Windows
// programs that write such cards write (Windows-1252, or where it has no
// character, ISO 8859-1).
std::string Utf8OfUnnamedBytes(std::string bytes);

// One parameter of a property, its values in UTF-8; a vCard 2.1 bare value ("TEL;CELL") is a
// TYPE, or an ENCODING when it names one.
struct Parameter {
  std::string Name;  // in capitals
  std::vector<std::string> Values;
};

// One property of a card, unfolded, its value still encoded and escaped;
// or a line that is no property, and why.
struct ContentLine {
  int Line = 0;              // where it starts in the input
  std::size_t Start = 0;     // its first byte in the text
  std::size_t End = 0;       // the byte after its line end
  std::string NotAProperty;  // why it is none, or ""
  std::string Group;         // "item1" of "item1.TEL", in capitals
  std::string Name;          // in capitals
  std::vector<Parameter> Parameters;
  std::string Value;

  // HasValue() tells whether a parameter holds a value, without regard to
  // case ("TYPE", "pref").
  bool HasValue(std::string_view parameter, std::string_view value) const;
  // ValueOf() is the first value of a parameter, or "".
  std::string ValueOf(std::string_view parameter) const;
};

// Reads a vCard text property by property, passing over blank lines and
// "#" comments. Lines end in LF, CR LF, CR CR LF (as some phones write
// them), or a lone CR before what starts another property; any other lone
// CR is part of the value, a line break. A line that starts with a blank
// or a tab continues the one before; so do the line after a
// quoted-printable value that ends in "=" (a soft line break), the lines
// of a base64 value up to a blank line, and in vCard 2.1 the line after
// one that ends in a backslash (a phone's line break in a value).
class ContentLineReader {
 public:
  // Wanted() tells, by its name in capitals, whether a property's value is
  // needed: the value of one that is not is passed over, not unfolded.
  using Wanted = bool (*)(std::string_view name);

  explicit ContentLineReader(std::string_view text, Wanted wanted = nullptr)
      : text_(text), wanted_(wanted) {}

  // Next() reads the next line into `line`; false at the end of the text.
  bool Next(ContentLine& line);
  // ReadingVersion21() says whether the lines that follow are of a vCard
  // 2.1 card.
  void ReadingVersion21(bool version21) { version21_ = version21; }

 private:
  struct PhysicalLine {
    int Number = 0;
    std::size_t Start = 0;
    std::string_view Text;
    std::size_t End = 0;  // after its line end
  };
  // NextPhysical() reads the next line; false at the end of the text.
  bool NextPhysical(PhysicalLine& line);
  // LineEnd() is where the line from `at_` ends, and where the next
  // begins.
  std::pair<std::size_t, std::size_t> LineEnd() const;
  // Logical() is the line that starts with `first`, unfolded (or, when its
  // value is not wanted, only `first`): a line of the text itself, or,
  // when it was folded, the one made in `unfolded`; `end` becomes the end
  // of its last physical line.
  std::string_view Logical(const PhysicalLine& first, std::size_t& end, std::string& unfolded);
  // Continues() tells whether `next` continues the logical line so far,
  // and adds it when it does and the value is wanted.
  // How a logical line goes on.
  struct Unfolding {
    bool QuotedPrintable = false;
    bool Base64 = false;
    std::string_view Last;  // its last physical line so far
  };
  // What a physical line does to the logical line before it: nothing (it
  // starts a line of its own), or it adds text, and the line's last
  // character stays, goes (a soft line break's "=") or becomes a line
  // break (a 2.1 backslash).
  struct Continuation {
    bool Continues = false;
    std::string_view Added;
    enum { Stays, Goes, BreaksTheLine } Last = Stays;
  };
  Continuation ContinuationOf(const Unfolding& unfolding, const PhysicalLine& next) const;
  // LengthAhead() is how long the logical line that starts with `first`
  // will be, read without moving on.
  std::size_t LengthAhead(const PhysicalLine& first, Unfolding unfolding);

  std::string_view text_;
  Wanted wanted_;
  std::size_t at_ = 0;
  int number_ = 0;
  bool version21_ = false;
  std::optional<PhysicalLine> ahead_;
};

}  // namespace tellora::interchange
