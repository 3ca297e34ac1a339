#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tellora::sync {

// One property of a card as it stands in the text: its lines exactly as
// they came (folds and line ends kept), and, unfolded, its head (group,
// name and parameters) and value.
struct CardProperty {
  std::string Lines;
  std::string Name;  // in capitals, without its group
  std::string Head;
  std::string Value;
};

// A card's text as a list of properties, so that some can be rewritten
// while every other one, a PHOTO of many lines included, stays byte for
// byte.
class CardProperties {
 public:
  explicit CardProperties(std::string_view card);

  // Text() is the card again, with whatever changed.
  std::string Text() const;

  // Find() is the place of the first property of a name after `from`, or
  // Count() when there is none.
  std::size_t Find(std::string_view name, std::size_t from = 0) const;
  std::size_t Count() const { return properties_.size(); }
  const CardProperty& operator[](std::size_t place) const { return properties_[place]; }

  // Replace() puts a new content line (unfolded, without its line end) at
  // a place; Remove() takes the property away.
  void Replace(std::size_t place, std::string_view line);
  void Remove(std::size_t place);
  // Add() puts a new content line before END:VCARD.
  void Add(std::string_view line);

 private:
  std::vector<CardProperty> properties_;
};

// PropertyOfLine() reads one unfolded content line into name, head and
// value; the line itself is its Lines, folded.
CardProperty PropertyOfLine(std::string_view line);

// WithoutParameters() is a head without the parameters named (in
// capitals), say VALUE and LABEL.
std::string WithoutParameters(std::string_view head, const std::vector<std::string>& names);

}  // namespace tellora::sync
