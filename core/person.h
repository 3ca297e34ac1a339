#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace tellora {

// The six fields of a person, in the order they stand in TLRCARD.DAT.
enum class Field { Surname, FirstNames, Address, Phone, EMail, Comments };

inline constexpr std::array<Field, 6> FileOrder = {
    Field::Surname, Field::FirstNames, Field::Address, Field::Phone, Field::EMail, Field::Comments};

// Longest field either program keeps; the loaders cut longer ones here.
inline constexpr std::size_t MaxFieldBytes = 255;

// FieldOf() gives the member of a record of the six fields (a person, or a
// contact on its way in or out) that holds one field.
template <typename Record>
auto& FieldOf(Record& record, Field field) {
  switch (field) {
    case Field::Surname: return record.Surname;
    case Field::FirstNames: return record.FirstNames;
    case Field::Address: return record.Address;
    case Field::Phone: return record.Phone;
    case Field::EMail: return record.EMail;
    case Field::Comments: break;
  }
  return record.Comments;
}

// One entry of the directory. Every field is a byte string without the
// byte 0, kept exactly as typed or read (no character set conversion);
// line breaks in Address and Comments are the bytes 13, 10.
struct Person {
  std::string Surname;
  std::string FirstNames;
  std::string Address;
  std::string Phone;
  std::string EMail;
  std::string Comments;

  // FieldText() gives the text of one field, by its place in the record.
  std::string& FieldText(Field field);
  const std::string& FieldText(Field field) const;

  bool operator==(const Person&) const = default;
};

// UpperCaseAscii() turns the letters a to z into A to Z and leaves every
// other byte, 128 to 255 included, as it is: the capitals of both programs,
// of a byte (0 to 255) or of a text.
constexpr int UpperCaseAscii(int byte) {
  return byte >= 'a' && byte <= 'z' ? byte - 'a' + 'A' : byte;
}
std::string UpperCaseAscii(std::string text);

// DefaultPerson() is the one person of a windowed directory that the file
// did not fill: Neville Nobody with four empty fields.
Person DefaultPerson();

}  // namespace tellora
