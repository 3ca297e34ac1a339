#pragma once

#include <string>
#include <vector>

// Where the other side of a sync keeps its cards: a CardDAV address book,
// or a folder of .vcf files. The sync engine speaks to either through
// this one interface.
namespace tellora::sync {

enum class StorageError {
  None,
  Unreachable,     // the network, the server's answer, or the folder
  Authentication,  // the password was refused, or none was given
  Refused,         // the server would not do it
  Changed,         // the card is not the version named (412), or one is there already
  Gone,            // no card under that name
};

// How an operation went, and in words why not.
struct StorageResult {
  StorageError Error = StorageError::None;
  std::string Message;

  bool Ok() const { return Error == StorageError::None; }
};

// A card's name in its storage and the version it is at.
struct CardVersion {
  std::string Href;
  std::string ETag;
};

// A card as the storage holds it.
struct StoredCard {
  std::string Href;
  std::string ETag;
  std::string Text;
};

// What a listing found: every card, or, when Incremental, only those
// changed or removed since the token given.
struct CardListing {
  StorageResult Result;
  bool Incremental = false;
  std::vector<CardVersion> Cards;
  std::vector<std::string> Removed;
  std::string Token;  // for the next listing, "" when the storage gives none
};

// What a write did: the card's href, and its new ETag when the storage
// said it (a server that changes the card it stores does not).
struct WriteOutcome {
  StorageResult Result;
  std::string Href;
  std::string ETag;
};

class CardStorage {
 public:
  virtual ~CardStorage() = default;

  // Where() names the address book or folder, for messages and the state.
  virtual std::string Where() const = 0;

  // List() gives the cards and their versions: those changed since `token`
  // where the storage can tell, else all of them.
  virtual CardListing List(const std::string& token) = 0;

  // Read() gives the cards of hrefs (one that is gone is left out); it
  // fails when the storage tells nothing of one.
  virtual StorageResult Read(const std::vector<std::string>& hrefs,
                             std::vector<StoredCard>& cards) = 0;

  // HrefOfName() is the href a card made under a name has.
  virtual std::string HrefOfName(const std::string& name) const = 0;

  // Create() stores a new card under a name of the collection, only if no
  // card has that name (Changed when one has).
  virtual WriteOutcome Create(const std::string& name, const std::string& text) = 0;

  // Update() replaces a card, only if it is still at `etag`.
  virtual WriteOutcome Update(const std::string& href, const std::string& etag,
                              const std::string& text) = 0;

  // Remove() deletes a card, only if it is still at `etag`.
  virtual StorageResult Remove(const std::string& href, const std::string& etag) = 0;
};

}  // namespace tellora::sync
