#pragma once

#include <string>
#include <vector>

#include "sync/card_storage.h"
#include "sync/http_client.h"

namespace tellora::sync {

// An address book a server offers: its URL and the name it shows.
struct AddressBook {
  std::string Url;
  std::string Name;
};

// The address books found from a URL, or why none could be looked for.
struct Discovery {
  StorageResult Result;
  std::vector<AddressBook> AddressBooks;
};

// DiscoverAddressBooks() finds the address books that a URL leads to: the
// URL itself when it is one; else, from a server (RFC 6764's
// /.well-known/carddav) or a principal, the user's address book home set
// and the address books in it.
Discovery DiscoverAddressBooks(HttpClient& client, const std::string& url);

// A CardDAV address book (RFC 6352) at its collection URL.
class CardDavStorage : public CardStorage {
 public:
  CardDavStorage(HttpClient& client, std::string collectionUrl);

  std::string Where() const override { return url_; }
  std::string HrefOfName(const std::string& name) const override { return path_ + name; }
  CardListing List(const std::string& token) override;
  StorageResult Read(const std::vector<std::string>& hrefs,
                     std::vector<StoredCard>& cards) override;
  WriteOutcome Create(const std::string& name, const std::string& text) override;
  WriteOutcome Update(const std::string& href, const std::string& etag,
                      const std::string& text) override;
  StorageResult Remove(const std::string& href, const std::string& etag) override;

 private:
  CardListing SyncCollection(const std::string& token);
  CardListing PropfindListing();
  StorageResult ReadBatch(const std::vector<std::string>& hrefs, std::vector<StoredCard>& cards);
  WriteOutcome Put(const std::string& href, const std::string& condition, const std::string& text);

  HttpClient& client_;
  std::string url_;
  std::string path_;
};

}  // namespace tellora::sync
