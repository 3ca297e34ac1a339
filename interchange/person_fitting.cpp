#include "interchange/person_fitting.h"

#include <cstdint>
#include <string_view>

#include "core/eight_bytes.h"
#include "core/utf8.h"
#include "interchange/byte_scan.h"

namespace tellora::interchange {

namespace {

constexpr std::string_view LineBreak = "\r\n";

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

// How many bytes a text takes in the file: one for each character, and a
// byte that is not UTF-8 becomes one "?", but two for each line break.
// Runs of ASCII are measured eight bytes at a time.
std::size_t FileLength(std::string_view text) {
  std::size_t length = 0;
  for (std::size_t at = 0; at < text.size();) {
    if (text.size() - at >= sizeof(std::uint64_t)) {
      const std::uint64_t word = EightBytes(text.data() + at);
      const std::size_t ascii = LeadingUnmarked(word & HighBits);
      const std::uint64_t inRun = ascii == sizeof(std::uint64_t) ? ~0ull : (1ull << 8 * ascii) - 1;
      length += ascii + MarkCount(EveryByteEqual(word, '\n') & inRun);
      at += ascii;
      if (ascii == sizeof(std::uint64_t)) continue;
    }
    if (at == text.size()) break;
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) {
      length += byte == '\n' ? 2 : 1;
      ++at;
    } else {
      NextCharacter(text, at);
      ++length;
    }
  }
  return length;
}

// The longest start of the text that takes at most `room` bytes in the
// file, never parting a character or a line break.
std::string_view StartFitting(std::string_view text, std::size_t room) {
  std::size_t length = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t start = at;
    length += NextCharacter(text, at) == U'\n' ? 2 : 1;
    if (length > room) return text.substr(0, start);
  }
  return text;
}

// A line of the comments as a message shows it: its start, should it be long.
std::string Excerpt(std::string_view line) {
  constexpr std::size_t Shown = 60;
  const std::string_view start = StartFitting(line, Shown);
  return "\"" + std::string(start) + (start.size() < line.size() ? "...\"" : "\"");
}

class Fitting {
 public:
  Fitting(const Contact& contact, Charset charset, OtherLetters others)
      : contact_(contact), charset_(charset), others_(others) {}

  // Each field is measured before it is turned into bytes, and only what
  // goes into the file is: a field of megabytes costs no more than that.
  FittedPerson Fit() && {
    for (Field field : FileOrder) {
      const std::string_view text = contact_.Text.FieldText(field);
      std::string& bytes = fitted_.Fields.FieldText(field);
      const std::size_t length = FileLength(text);
      if (length <= MaxFieldBytes) {
        bytes = Bytes(text, field);
        continue;
      }
      fitted_.TooLong.emplace_back(field, length);
      if (field == Field::Comments) {
        bytes = CommentsByNeed();
        continue;
      }
      bytes = Bytes(StartFitting(text, MaxFieldBytes), field);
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

  static std::size_t Room(const std::string& comments) {
    const std::size_t used = comments.size() + (comments.empty() ? 0 : LineBreak.size());
    return used >= MaxFieldBytes ? 0 : MaxFieldBytes - used;
  }

  void Append(std::string& comments, std::string_view piece) {
    if (!comments.empty()) comments += LineBreak;
    comments += Bytes(piece, Field::Comments);
  }

  // The comments as whole lines in their order, as many as fit, then as
  // much of the notes as fits.
  std::string CommentsByNeed() {
    const auto [lines, notes] = LinesAndNotes(contact_);
    std::string comments;
    for (std::size_t start = 0; !lines.empty() && start <= lines.size();) {
      const std::size_t end = std::min(lines.find('\n', start), lines.size());
      const std::string_view line = lines.substr(start, end - start);
      start = end + 1;
      if (line.empty()) continue;
      if (FileLength(line) <= Room(comments))
        Append(comments, line);
      else
        fitted_.Cuts.push_back("comments: no room for " + Excerpt(line));
    }
    if (!notes.empty()) AppendNotes(comments, notes);
    return comments;
  }

  void AppendNotes(std::string& comments, std::string_view notes) {
    const std::size_t length = FileLength(notes);
    const std::size_t room = Room(comments);
    if (length <= room) return Append(comments, notes);
    if (room == 0) {
      fitted_.Cuts.push_back("comments: no room for the notes (" + Length(length) + ")");
      return;
    }
    const std::size_t before = comments.size();
    Append(comments, StartFitting(notes, room));
    const std::size_t kept = comments.size() - before - (before == 0 ? 0 : LineBreak.size());
    fitted_.Cuts.push_back("comments: the notes" + CutFrom(length, kept));
  }

  const Contact& contact_;
  Charset charset_;
  OtherLetters others_;
  FittedPerson fitted_;
};

}  // namespace

bool MayLoseAnything(const ContactText& text) {
  for (Field field : FileOrder) {
    const std::string& value = text.FieldText(field);
    std::size_t bytes = value.size();
    for (char c : value) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte == '\n') ++bytes;  // CR LF in the file
      if (byte >= 0x7F || (byte < 0x20 && byte != '\t' && byte != '\n')) return true;
    }
    if (bytes > MaxFieldBytes) return true;
  }
  return false;
}

FittedPerson FitPerson(const Contact& contact, Charset charset, OtherLetters others) {
  return Fitting(contact, charset, others).Fit();
}

}  // namespace tellora::interchange
