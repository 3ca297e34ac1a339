#include "interchange/person_fitting.h"

#include <string_view>

namespace tellora::interchange {

namespace {

constexpr std::string_view LineBreak = "\r\n";

// Cuts field bytes to at most `room`, never between the CR and LF of a
// line break.
void CutTo(std::string& bytes, std::size_t room) {
  if (bytes.size() <= room) return;
  bytes.resize(room);
  if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
}

std::string Length(std::size_t bytes) { return std::to_string(bytes) + " bytes"; }

std::string CutFrom(std::size_t length, std::size_t cut) {
  return " cut from " + std::to_string(length) + " to " + Length(cut);
}

// The comments' lines before the notes, and the notes.
std::pair<std::string_view, std::string_view> LinesAndNotes(const Contact& contact) {
  const std::string_view comments = contact.Text.Comments;
  if (contact.NotesAt == std::string::npos || contact.NotesAt > comments.size())
    return {comments, ""};
  std::string_view lines = comments.substr(0, contact.NotesAt);
  if (lines.ends_with('\n')) lines.remove_suffix(1);
  return {lines, comments.substr(contact.NotesAt)};
}

class Fitting {
 public:
  Fitting(const Contact& contact, Charset charset, OtherLetters others)
      : contact_(contact), charset_(charset), others_(others) {}

  FittedPerson Fit() && {
    for (Field field : FileOrder) {
      std::string& bytes = fitted_.Fields.FieldText(field);
      bytes = Bytes(contact_.Text.FieldText(field), field);
      if (bytes.size() <= MaxFieldBytes) continue;
      fitted_.TooLong.emplace_back(field, bytes.size());
      if (field == Field::Comments) {
        bytes = CommentsByNeed();
        continue;
      }
      const std::size_t length = bytes.size();
      CutTo(bytes, MaxFieldBytes);
      fitted_.Cuts.push_back(std::string(FieldName(field)) + CutFrom(length, bytes.size()));
    }
    return std::move(fitted_);
  }

 private:
  // The text as field bytes; each character written otherwise is a loss.
  std::string Bytes(std::string_view text, Field field) {
    std::vector<std::string> lost;
    std::string bytes = BytesOfText(text, charset_, lost, others_);
    for (const std::string& what : lost)
      fitted_.Characters.push_back(std::string(FieldName(field)) + ": " + what);
    return bytes;
  }

  std::string BytesOnly(std::string_view text) const {
    std::vector<std::string> told;  // told already, with the whole field
    return BytesOfText(text, charset_, told, others_);
  }

  // The comments as whole lines in their order, as many as fit, then as
  // much of the notes as fits.
  std::string CommentsByNeed() {
    const auto [lines, notes] = LinesAndNotes(contact_);
    std::string comments;
    for (std::size_t start = 0; !lines.empty() && start <= lines.size();) {
      const std::size_t end = std::min(lines.find('\n', start), lines.size());
      const std::string_view line = lines.substr(start, end - start);
      if (!line.empty() && !Append(comments, BytesOnly(line)))
        fitted_.Cuts.push_back("comments: no room for \"" + std::string(line) + "\"");
      start = end + 1;
    }
    if (!notes.empty()) AppendNotes(comments, BytesOnly(notes));
    return comments;
  }

  static bool Append(std::string& comments, const std::string& piece) {
    const std::size_t separator = comments.empty() ? 0 : LineBreak.size();
    if (comments.size() + separator + piece.size() > MaxFieldBytes) return false;
    if (separator != 0) comments += LineBreak;
    comments += piece;
    return true;
  }

  void AppendNotes(std::string& comments, std::string notes) {
    if (Append(comments, notes)) return;
    const std::size_t separator = comments.empty() ? 0 : LineBreak.size();
    const std::size_t length = notes.size();
    if (comments.size() + separator >= MaxFieldBytes) {
      fitted_.Cuts.push_back("comments: no room for the notes (" + Length(length) + ")");
      return;
    }
    CutTo(notes, MaxFieldBytes - comments.size() - separator);
    Append(comments, notes);
    fitted_.Cuts.push_back("comments: the notes" + CutFrom(length, notes.size()));
  }

  const Contact& contact_;
  Charset charset_;
  OtherLetters others_;
  FittedPerson fitted_;
};

}  // namespace

FittedPerson FitPerson(const Contact& contact, Charset charset, OtherLetters others) {
  return Fitting(contact, charset, others).Fit();
}

}  // namespace tellora::interchange
