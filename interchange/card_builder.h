#pragma once

#include <string>
#include <string_view>
#include <vector>

// A vCard 3.0 made of values that came in another form (a CSV record),
// so that a contact can be kept aside whole and opened in any address
// book.
namespace tellora::interchange {

class CardBuilder {
 public:
  // Add() adds a property of one text value ("NOTE"); an empty value adds
  // nothing.
  void Add(std::string_view property, std::string_view value);
  // AddParts() adds a property of several components ("N", "ADR"), each
  // escaped, with the address book's label of it when there is one;
  // nothing when they are all empty.
  void AddParts(std::string_view property, const std::vector<std::string>& components,
                std::string_view label = "");
  // AddLabelled() adds a property with the address book's label of it, as
  // a grouped item ("item1.TEL" and "item1.X-ABLabel").
  void AddLabelled(std::string_view property, std::string_view value, std::string_view label);

  // Append() adds the properties of another card after these.
  void Append(CardBuilder&& other);

  // Card() is the whole card, begun and ended.
  std::string Card() &&;

 private:
  // The group of a labelled item, after its label is added; "" without.
  std::string Group(std::string_view label);

  std::string properties_;
  int items_ = 0;
};

}  // namespace tellora::interchange
