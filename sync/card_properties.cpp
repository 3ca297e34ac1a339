/*
 * Cuts a card into properties, each holding its raw lines beside the unfolded head and value. The
 * constructor and PropertyOfLine() both pass through Unfold(), so the parsed parts agree with the
 * lines. Text() only joins those lines, which brings untouched properties back byte for byte.
 * Places are indexes into one vector: Add() and Remove() shift the ones behind them, so a place
 * found earlier may need finding again.
 */
#include "sync/card_properties.h"

#include <algorithm>

#include "interchange/contact.h"
#include "interchange/vcard_writer.h"

namespace tellora::sync {

namespace {

// Where a line's head ends: the first ":" outside double quotes.
std::size_t HeadEnd(std::string_view line) {
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ':' && !quoted) return i;
  }
  return std::string_view::npos;
}

// The parts of a head between ";" outside double quotes.
std::vector<std::string> HeadParts(std::string_view head) {
  // Starting with one empty part keeps front() valid for an empty head.
  std::vector<std::string> parts(1);
  bool quoted = false;
  for (char c : head) {
    if (c == '"') quoted = !quoted;
    if (c == ';' && !quoted)
      parts.emplace_back();
    else
      parts.back().push_back(c);
  }
  return parts;
}

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

// Both callers pass a view of property.Lines itself, so Lines must not be changed in here.
void Unfold(std::string_view lines, CardProperty& property) {
  std::string unfolded;
  for (std::size_t at = 0; at < lines.size();) {
    std::size_t end = lines.find('\n', at);
    if (end == std::string_view::npos) end = lines.size();
    std::string_view line = lines.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Exactly one character goes, the fold's own space or tab; a second space belongs to the
    // value.
    if (at > 0 && !line.empty()) line.remove_prefix(1);
    unfolded.append(line);
    at = end + 1;
  }
  const std::size_t colon = HeadEnd(unfolded);
  // Without a colon this is npos, and the whole line becomes the head.
  property.Head = unfolded.substr(0, colon);
  property.Value = colon == std::string::npos ? "" : unfolded.substr(colon + 1);
  const std::string name = HeadParts(property.Head).front();
  // "item1.tel;TYPE=home" has the first part "item1.tel" and so the name "TEL".
  const std::size_t dot = name.find('.');
  property.Name = UpperCase(dot == std::string::npos ? name : name.substr(dot + 1));
}

bool StartsFold(std::string_view text, std::size_t at) {
  return at < text.size() && (text[at] == ' ' || text[at] == '\t');
}

}  // namespace

CardProperty PropertyOfLine(std::string_view line) {
  CardProperty property;
  interchange::AppendFolded(property.Lines, line);
  Unfold(property.Lines, property);
  return property;
}

std::string WithoutParameters(std::string_view head, const std::vector<std::string>& names) {
  std::vector<std::string> parts = HeadParts(head);
  std::string kept = parts.front();
  for (std::size_t i = 1; i < parts.size(); ++i) {
    // A parameter without "=" is compared whole, since substr() then gets npos.
    const std::string name = UpperCase(parts[i].substr(0, parts[i].find('=')));
    if (std::find(names.begin(), names.end(), name) == names.end()) kept += ";" + parts[i];
  }
  return kept;
}

CardProperties::CardProperties(std::string_view card) {
  for (std::size_t at = 0; at < card.size();) {
    std::size_t end = card.find('\n', at);
    // A line break followed by a space or tab does not end the property.
    while (end != std::string_view::npos && StartsFold(card, end + 1))
      end = card.find('\n', end + 1);
    end = end == std::string_view::npos ? card.size() : end + 1;
    CardProperty property;
    property.Lines = card.substr(at, end - at);
    Unfold(property.Lines, property);
    properties_.push_back(std::move(property));
    at = end;
  }
}

std::string CardProperties::Text() const {
  std::string text;
  for (const CardProperty& property : properties_) text += property.Lines;
  return text;
}

std::size_t CardProperties::Find(std::string_view name, std::size_t from) const {
  for (std::size_t place = from; place < properties_.size(); ++place)
    if (properties_[place].Name == name) return place;
  return properties_.size();
}

void CardProperties::Replace(std::size_t place, std::string_view line) {
  properties_[place] = PropertyOfLine(line);
}

void CardProperties::Remove(std::size_t place) {
  properties_.erase(properties_.begin() + static_cast<long>(place));
}

void CardProperties::Add(std::string_view line) {
  // `end` stops one past the last END. With BEGIN, VERSION, FN and END it stays 4, and the line
  // goes in at 3. Without an END, size + 1 makes the insertion an append.
  std::size_t end = properties_.size();
  while (end > 0 && properties_[end - 1].Name != "END") --end;
  if (end == 0) end = properties_.size() + 1;
  properties_.insert(properties_.begin() + static_cast<long>(end - 1), PropertyOfLine(line));
}

}  // namespace tellora::sync
