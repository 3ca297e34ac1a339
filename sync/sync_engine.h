#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/directory.h"
#include "sync/card_mapping.h"
#include "sync/card_storage.h"
#include "sync/sync_state.h"

namespace tellora::sync {

// How many contacts a sync added, changed and removed on each side, and
// how many conflicts it kept and cards it wrote to the kept-aside file.
struct SyncCounts {
  int AddedHere = 0;
  int ChangedHere = 0;
  int RemovedHere = 0;
  int AddedThere = 0;
  int ChangedThere = 0;
  int RemovedThere = 0;
  int Conflicts = 0;
  int KeptAside = 0;
};

// One thing a sync did, or would do, and on which side: here (in the
// directory, once it is saved) or there.
struct SyncAction {
  bool Here = false;
  std::string Line;  // "changed here: Ada Byron (telephone)"
};

// What a sync did, or would do: the counts, one line for each thing done,
// notices (what a person could not hold, where a card was kept aside), and
// what stopped it.
struct SyncReport {
  SyncCounts Counts;
  std::vector<SyncAction> Actions;
  std::vector<std::string> Notices;
  StorageResult Failure;
  // For each person of the directory after the sync, its place before,
  // or -1 for one the sync added.
  std::vector<int> Origins;

  bool Ok() const { return Failure.Ok(); }
};

// KeepAside() keeps whole cards (one vCard after the other) that the
// directory cannot hold, or whose values a conflict replaced; it gives
// the file that keeps them, or "" when none could.
using KeepAside = std::function<std::string(const std::string& cards)>;

// RememberSent() saves the state as it stands before a sync makes cards
// there, with those cards as sent; "" when saved, else what went wrong.
using RememberSent = std::function<std::string(const SyncState& state)>;

struct SyncSettings {
  // The file's charset as set (--charset, else $TELLORA_CHARSET); nothing
  // to take it as the import does (ImportInFileCharset()).
  std::optional<Charset> FileCharset;
  bool DryRun = false;  // change nothing on either side, nor the state
  tellora::sync::KeepAside KeepAside;
  tellora::sync::RememberSent RememberSent;
};

// Synchronize() makes the directory and the storage hold the same
// contacts. Without a state (a first sync) it takes the union: a card
// equal to a person is linked to it, every other card and person goes to
// the other side. With one, it works three ways: a change on one side
// goes to the other; a removal goes across unless the other side changed
// the contact, which is then kept on both; where both changed a field, the
// directory's value stays and the server's goes into the comments under a
// label (or, without room, into the kept-aside file), and the server's
// whole card is kept aside. What the directory cannot hold of a card is
// told and the card kept aside; where no charset is set, the cards'
// characters whose bytes would turn the file over to the other charset
// are written as their closest letters, as the import writes them. Every
// write names the version it replaces. On success the state is the new
// one; on failure, which stops the sync, the directory and the state are
// not to be saved (what the storage took is found again by the next
// sync).
SyncReport Synchronize(Directory& directory, SyncState& state, CardStorage& storage,
                       const SyncSettings& settings);

}  // namespace tellora::sync
