#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interchange/contact.h"

namespace tellora::interchange {

// One parameter of a property; a vCard 2.1 bare value ("TEL;CELL") is a
// TYPE, or an ENCODING when it names one.
struct Parameter {
  std::string Name;  // in capitals
  std::vector<std::string> Values;
};

// One property of a card, unfolded, its value still encoded and escaped.
struct ContentLine {
  int Line = 0;       // where it starts in the input
  std::string Group;  // "item1" of "item1.TEL", in capitals
  std::string Name;   // in capitals
  std::vector<Parameter> Parameters;
  std::string Value;

  // HasValue() tells whether a parameter holds a value, without regard to
  // case ("TYPE", "pref").
  bool HasValue(std::string_view parameter, std::string_view value) const;
  // ValueOf() is the first value of a parameter, or "".
  std::string ValueOf(std::string_view parameter) const;
};

// Reads a vCard text property by property: lines end in CR LF, LF or CR;
// a line that starts with a blank or a tab continues the one before, and
// so does the line after a quoted-printable value that ends in "=" (a
// soft line break).
class ContentLineReader {
 public:
  explicit ContentLineReader(std::string_view text) : text_(text) {}

  // Next() reads the next property into `line`; false at the end of the
  // text, or at a line that is no property (Problem() then tells why).
  bool Next(ContentLine& line);
  const std::optional<InputProblem>& Problem() const { return problem_; }

 private:
  struct PhysicalLine {
    int Number = 0;
    std::string_view Text;
  };
  // NextPhysical() reads the next line; false at the end of the text.
  bool NextPhysical(PhysicalLine& line);
  // Logical() is the line that starts with `first`, unfolded.
  std::string Logical(const PhysicalLine& first);

  std::string_view text_;
  std::size_t at_ = 0;
  std::optional<std::size_t> line_feed_;  // the next LF from a line's start, or the end
  int number_ = 0;
  std::optional<PhysicalLine> ahead_;
  std::optional<InputProblem> problem_;
};

}  // namespace tellora::interchange
