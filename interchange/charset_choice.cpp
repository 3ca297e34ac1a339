#include "interchange/charset_choice.h"

#include <array>
#include <future>

#include "core/file_charset_rule.h"

namespace tellora::interchange {

namespace {

constexpr const char* BytesTell = "auto: the file's bytes 128 to 255 read as letters there";
constexpr const char* NothingTells = "auto: nothing tells the two apart, so the text program's";
constexpr const char* ContactsTell = "auto: it holds more of the new contacts' characters";

bool ReadsBackIn(const Directory& directory, Charset charset) {
  return CharsetToRead(directory, std::nullopt) == charset;
}

// An import, and whether it kept off the bytes that speak for the other
// charset.
struct ImportTried {
  ImportOutcome Outcome;
  OtherLetters Others;
};

// The import in the charset, with every byte it writes if the result then
// reads back in it, else without the bytes that speak for the other one;
// nothing when neither reads back.
std::optional<ImportTried> ImportReadingBack(const Directory& directory,
                                             const std::vector<Contact>& contacts,
                                             ImportOptions options) {
  for (OtherLetters others : {OtherLetters::Allowed, OtherLetters::Avoided}) {
    options.Others = others;
    ImportOutcome outcome = ImportContacts(directory, contacts, options);
    if (!outcome.Ok() || ReadsBackIn(outcome.Result, options.FileCharset))
      return ImportTried{std::move(outcome), others};
  }
  return std::nullopt;
}

// A file whose bytes tell nothing: of the imports that read back, the one
// that loses fewest characters; on a tie, code page 437's. Code page 437
// always reads back: without a byte that speaks for Windows-1252 the
// bytes tell code page 437 or nothing.
CharsetImport ImportTakingTheCharset(const Directory& directory,
                                     const std::vector<Contact>& contacts, ImportRule rule) {
  std::array<std::optional<std::size_t>, 2> lost;
  std::array<std::optional<ImportTried>, 2> tried;
  constexpr std::array<Charset, 2> Charsets = {Charset::Cp437, Charset::Windows1252};
  // The two imports share nothing but what they read, so they are made
  // side by side: the first import of a new user's contacts waits for one
  // of them only. Where no thread can be had, the second follows the first.
  std::future<std::optional<ImportTried>> second =
      std::async(std::launch::async | std::launch::deferred, [&] {
        return ImportReadingBack(directory, contacts, {Charsets[1], rule});
      });
  tried[0] = ImportReadingBack(directory, contacts, {Charsets[0], rule});
  tried[1] = second.get();
  for (std::size_t i = 0; i < Charsets.size(); ++i)
    if (tried[i]) lost[i] = tried[i]->Outcome.CharactersLost;
  const bool windows = lost[1] && *lost[1] < *lost[0];
  const char* reason = lost[1] && *lost[1] != *lost[0] ? ContactsTell : NothingTells;
  return {std::move(tried[windows]->Outcome), {Charsets[windows], reason}};
}

}  // namespace

CharsetChoice ReadingCharset(const Directory& directory, std::optional<Charset> setting) {
  if (setting) return {*setting, ""};
  if (std::optional<Charset> told = CharsetOfBytes(directory)) return {*told, BytesTell};
  return {Charset::Cp437, NothingTells};
}

CharsetImport ImportInFileCharset(const Directory& directory, const std::vector<Contact>& contacts,
                                  std::optional<Charset> setting, ImportRule rule) {
  const CharsetChoice reading = ReadingCharset(directory, setting);
  if (!setting && reading.Reason == NothingTells)
    return ImportTakingTheCharset(directory, contacts, rule);
  CharsetImport import{{}, reading};
  if (!setting) {
    // The new bytes cannot outweigh the old when none of them speaks for
    // the other charset, so the second import reads back for certain.
    import.Outcome = ImportReadingBack(directory, contacts, {reading.Chosen, rule})->Outcome;
    return import;
  }
  import.Outcome = ImportContacts(directory, contacts, {*setting, rule});
  if (import.Outcome.Ok() && !ReadsBackIn(import.Outcome.Result, *setting))
    import.Outcome.Notices.push_back(std::string("without --charset ") + CharsetName(*setting) +
                                     " (or TELLORA_CHARSET) the file's bytes will read as " +
                                     CharsetName(TheOtherCharset(*setting)) +
                                     ", so keep it set for every program");
  return import;
}

}  // namespace tellora::interchange
