#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/directory.h"
#include "interchange/charset.h"
#include "interchange/contact.h"
#include "interchange/import_merge.h"

// What an import does, decided in one place before anything is written:
// the charset the file takes the contacts in, what each contact loses and
// which are kept aside whole, the counts, and whether what came in must be
// rescued should the directory not be saved.
namespace tellora::interchange {

// The most contacts an import reads, ten times what a directory holds: so
// many could only fit were nearly all of them the same, and each takes
// more room than its bytes in the input.
inline constexpr std::size_t MostContactsRead = 10 * DirectoryCapacity;

// One input as it was read, and whether it can be read again.
struct ImportInput {
  std::string Name;
  ContactsRead Read;
  // A plain file stays there; standard input from a pipe or a terminal,
  // a FIFO or a shell's <(...) gives its bytes once.
  bool Lasting = true;
};

struct ImportSettings {
  std::optional<Charset> FileCharset;  // nothing: as the file's bytes, or the contacts, tell
  ImportRule Rule = ImportRule::Tolerant;
};

struct ImportPlan {
  ImportOutcome Merge;
  std::vector<std::string> AddedWhere;  // each added contact's input, line and name
  Charset FileCharset = Charset::Cp437;
  std::string CharsetReason;  // "" when it was set
  // What the user is told, problems last; under the strict rule every
  // loss is a problem, and with any problem nothing is imported.
  std::vector<std::string> Notices;
  std::vector<std::string> Problems;
  // The contacts that do not come in whole and the cards that hold no
  // contact, as the inputs gave them, one vCard each: the kept-aside file.
  std::vector<HeldText> KeptAside;
  int Read = 0;     // contacts and cards, the unreadable included
  int Skipped = 0;  // there already, or holding no contact
  // Whether the contacts, should they not be saved, must be rescued with
  // the directory: an input cannot be read again.
  bool RescueWhenNotSaved = false;

  bool Ok() const { return Problems.empty(); }
  int KeptAsideCount() const { return static_cast<int>(KeptAside.size()); }
  // Nothing could be read of inputs that held something.
  bool NothingRead() const { return Read > 0 && Merge.Read == 0; }
};

// PlanImport() decides the import of the inputs into the directory.
ImportPlan PlanImport(const Directory& directory, std::vector<ImportInput> inputs,
                      const ImportSettings& settings);

}  // namespace tellora::interchange
