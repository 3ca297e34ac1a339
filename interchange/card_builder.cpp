/*
 * Collects the property lines of a vCard 3.0 in properties_, and Card() puts the begin and end
 * lines around them. Text is escaped value by value before the finished line is folded, and a
 * label becomes a line of its own that shares an item prefix with its property.
 */
#include "interchange/card_builder.h"

#include <algorithm>

#include "interchange/vcard_writer.h"

namespace tellora::interchange {

void CardBuilder::Add(std::string_view property, std::string_view value) {
  if (value.empty()) return;
  AppendFolded(properties_, std::string(property) + ":" + EscapedText(value));
}

std::string CardBuilder::Group(std::string_view label) {
  if (label.empty()) return "";
  const std::string group = "item" + std::to_string(++items_) + ".";
  Add(group + "X-ABLabel", label);
  return group;
}

void CardBuilder::AddParts(std::string_view property, const std::vector<std::string>& components,
                           std::string_view label) {
  // This comes before Group(), which would otherwise write a label with no property to go with it.
  if (std::all_of(components.begin(), components.end(),
                  [](const std::string& component) { return component.empty(); }))
    return;
  std::string line = Group(label) + std::string(property);
  // Empty components keep their separators, so each value stays in its position: "a", "" and "b"
  // under "N" give "N:a;;b".
  char separator = ':';
  for (const std::string& component : components) {
    line += separator;
    line += EscapedText(component);
    separator = ';';
  }
  AppendFolded(properties_, line);
}

void CardBuilder::AddLabelled(std::string_view property, std::string_view value,
                              std::string_view label) {
  if (value.empty()) return;
  Add(Group(label) + std::string(property), value);
}

void CardBuilder::Append(CardBuilder&& other) { properties_ += other.properties_; }

std::string CardBuilder::Card() && {
  return "BEGIN:VCARD\r\nVERSION:3.0\r\n" + properties_ + "END:VCARD\r\n";
}

}  // namespace tellora::interchange
