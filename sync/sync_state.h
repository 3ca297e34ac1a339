#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/file_location.h"
#include "core/person.h"

namespace tellora::sync {

// A card linked to a person: where the card is and at which version, its
// UID, and the person's six fields as last synced. The file keeps no mark
// of the link; the fields are what finds the person again. Server is what
// the card gave at that version, which differs from Local only where the
// card cannot say exactly what the person holds.
struct LinkedCard {
  std::string Href;
  std::string ETag;
  std::string Uid;
  Person Local;
  Person Server;
  // A card the sync sent to be made, before any answer: kept so that a
  // sync cut short after the create finds the card as this person's, even
  // once the person has changed here. No ETag is known.
  bool Sent = false;
};

// What the last sync of one directory file with one address book left.
struct SyncState {
  std::string Storage;  // the address book's URL or the folder, as found
  std::string Token;    // the server's sync token, "" when none
  std::vector<LinkedCard> Cards;
};

// StateFolder() is $XDG_STATE_HOME/tellora, else ~/.local/state/tellora;
// empty when neither variable is set.
std::filesystem::path StateFolder();

// StateName() is the state's file name for a directory file and the
// address book or folder it is synced with, as given on the command line.
std::string StateName(const std::filesystem::path& directoryFile, const std::string& otherSide);

// StateText() and StateOfText() are the state's file contents and back;
// nothing when the text is not a state.
std::string StateText(const SyncState& state);
std::optional<SyncState> StateOfText(const std::string& text);

// The state file of one sync, held locked from Open() on, so that two
// syncs of the same pair never run at once.
class StateFile {
 public:
  // Open() makes the folder (mode 0700), refusing one that is not the
  // user's, and takes the lock; "" when done, else what went wrong.
  std::string Open(const std::filesystem::path& folder, const std::string& name);

  // Load() gives the state, an empty one for a first sync, or nothing
  // (with `problem` set) when the file cannot be read.
  std::optional<SyncState> Load(std::string& problem) const;

  // Save() replaces the state by a new file, synced and renamed over it;
  // "" when done, else what went wrong.
  std::string Save(const SyncState& state) const;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
  FileDescriptor lock_;
};

}  // namespace tellora::sync
