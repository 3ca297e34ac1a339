/*
 * Sorts what a contact offers into single field values and one comments text. FillDetails() passes
 * the three candidate lists through ChooseValue() in turn; each call returns the winner and
 * appends the losers to one shared list of lines, so the order of the calls is the order in the
 * comments. The comments are built from that list only afterwards, with the notes at the end.
 */
#include "interchange/contact_details.h"

#include <algorithm>
#include <array>

namespace tellora::interchange {

namespace {

// The words of a type or label that say a number is not for calls.
constexpr std::array<std::string_view, 7> NotForCallsWords = {"fax", "pager", "modem", "textphone",
                                                              "tty", "tdd",   "telex"};

// The value on one line: each of its line breaks as ", ".
std::string OnOneLine(std::string_view value) {
  std::string line;
  line.reserve(value.size() + 8);
  for (char c : value) {
    if (c == '\n')
      line += ", ";
    else
      line.push_back(c);
  }
  return line;
}

// A fax at the default rank of 100 can only become a comment line; at rank 1, marked as preferred,
// it may fill the field.
bool MayFill(const Candidate& candidate) {
  return !candidate.Value.empty() && (!candidate.NotForCalls || candidate.Rank < 100);
}

// The best candidate's value; a line for each of the others goes to
// `lines`.
std::string ChooseValue(std::vector<Candidate> candidates, std::string_view kind,
                        std::vector<std::string>& lines) {
  Candidate* best = nullptr;
  // The strict comparison keeps the earlier of two candidates with equal ranks.
  for (Candidate& candidate : candidates)
    if (MayFill(candidate) && (best == nullptr || candidate.Rank < best->Rank)) best = &candidate;
  for (const Candidate& other : candidates) {
    // The winner is told by its address, not its value, so a second candidate with the same value
    // still gets a line.
    if (&other == best || other.Value.empty()) continue;
    lines.push_back(std::string(kind) + (other.Label.empty() ? "" : " (" + other.Label + ")") +
                    ": " + OnOneLine(other.Value));
  }
  return best == nullptr ? "" : std::move(best->Value);
}

}  // namespace

void FillDetails(ContactDetails details, Contact& contact) {
  ContactText& text = contact.Text;
  std::vector<std::string> lines;
  text.Phone = ChooseValue(std::move(details.Phones), "Phone", lines);
  text.EMail = ChooseValue(std::move(details.EMails), "E-mail", lines);
  text.Address = ChooseValue(std::move(details.Addresses), "Address", lines);
  // Kinds sort in the order ExtraKind declares them; the stable sort keeps lines of one kind in
  // the order they came.
  std::stable_sort(details.ExtraLines.begin(), details.ExtraLines.end(),
                   [](const ExtraLine& a, const ExtraLine& b) { return a.Kind < b.Kind; });
  for (ExtraLine& extra : details.ExtraLines) lines.push_back(OnOneLine(extra.Text));
  text.Comments.clear();
  for (const std::string& line : lines) AppendLine(text.Comments, line);
  contact.NotesAt = std::string::npos;
  if (details.Notes.empty()) return;
  // The 1 is for the line break AppendLine() puts before the notes: after "Web: x", 6 bytes, they
  // begin at 7.
  contact.NotesAt = text.Comments.empty() ? 0 : text.Comments.size() + 1;
  AppendLine(text.Comments, std::move(details.Notes));
}

bool IsNotForCalls(std::string_view typeOrLabel) {
  const std::string lower = LowerAscii(typeOrLabel);
  return std::any_of(NotForCallsWords.begin(), NotForCallsWords.end(),
                     [&](std::string_view word) { return lower.find(word) != std::string::npos; });
}

}  // namespace tellora::interchange
