/*
 * Lists, reads, writes and removes the cards of one address book over CardDAV. List() gives hrefs
 * and ETags, from a sync report or, failing that, a PROPFIND; Read() then fetches the cards
 * themselves; the ETags come back as the condition of an Update() or Remove(), so that a card
 * changed on the server meanwhile is not overwritten. Hrefs are kept as URL paths in the server's
 * spelling and decoded only to compare them. Requests go through SendDav(), whose Result may be ok
 * without a Multistatus.
 */
#include "sync/carddav_storage.h"

#include <algorithm>
#include <map>
#include <utility>

#include "sync/dav_request.h"

namespace tellora::sync {

namespace {

constexpr XmlName ETagName{DavNamespace, "getetag"};
constexpr XmlName ResourceType{DavNamespace, "resourcetype"};
constexpr XmlName AddressData{CardDavNamespace, "address-data"};

// Cards asked for in one multiget: few enough for any server's limits.
constexpr std::size_t MultigetBatch = 250;

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A path with its %XX escapes decoded, so that two spellings of one href
// compare equal.
std::string Decoded(std::string_view path) {
  std::string decoded;
  for (std::size_t i = 0; i < path.size(); ++i) {
    // A % without two hex digits after it stays as it is. With them, %40 gives 4 * 16 + 0 = 64, so
    // a%40b and a@b compare equal.
    if (path[i] == '%' && i + 2 < path.size() && HexValue(path[i + 1]) >= 0 &&
        HexValue(path[i + 2]) >= 0) {
      decoded.push_back(static_cast<char>(HexValue(path[i + 1]) * 16 + HexValue(path[i + 2])));
      i += 2;
    } else {
      decoded.push_back(path[i]);
    }
  }
  return decoded;
}

bool IsCollection(const DavResponse& response) {
  const DavProperty* kind = response.Property(ResourceType);
  return kind != nullptr && kind->HasChild({DavNamespace, "collection"});
}

std::string ETagOf(const DavResponse& response) {
  const DavProperty* etag = response.Property(ETagName);
  return etag == nullptr ? "" : etag->Text;
}

}  // namespace

CardDavStorage::CardDavStorage(HttpClient& client, std::string collectionUrl)
    : client_(client), url_(std::move(collectionUrl)), path_(UrlPath(url_)) {
  // Both need the closing slash: HrefOfName() appends a name straight to path_, and a relative
  // href resolved against /dav/book would replace book rather than go below it.
  if (!url_.ends_with('/')) {
    url_ += '/';
    path_ += '/';
  }
}

CardListing CardDavStorage::List(const std::string& token) {
  CardListing listing = SyncCollection(token);
  // An expired token (RFC 6578's valid-sync-token error) means a listing
  // of everything; a server without the report, a listing by PROPFIND.
  if (!listing.Result.Ok() && !token.empty() &&
      listing.Result.Error != StorageError::Authentication &&
      listing.Result.Error != StorageError::Unreachable)
    listing = SyncCollection("");
  // Runs also when the token was empty from the start. The listing made here is given no Token.
  if (!listing.Result.Ok() && listing.Result.Error != StorageError::Authentication &&
      listing.Result.Error != StorageError::Unreachable)
    listing = PropfindListing();
  return listing;
}

CardListing CardDavStorage::SyncCollection(const std::string& token) {
  DavAnswer answer = SendDav(client_, {"REPORT",
                                       url_,
                                       {"Depth: 0", "Content-Type: application/xml; charset=utf-8"},
                                       SyncCollectionBody(token)});
  CardListing listing;
  listing.Result = answer.Result;
  if (!answer.Result.Ok() || !answer.Multistatus) {
    // Marked as refused, so that List() goes on to its next way of listing.
    if (answer.Result.Ok()) listing.Result = {StorageError::Refused, url_ + ": no multistatus"};
    return listing;
  }
  // With a token the answer holds only changes, and a card missing from it is unchanged; without
  // one it lists everything.
  listing.Incremental = !token.empty();
  listing.Token = answer.Multistatus->SyncToken;
  for (const DavResponse& response : answer.Multistatus->Responses) {
    const std::string href = UrlPath(ResolvedUrl(url_, response.Href));
    if (Decoded(href) == Decoded(path_)) continue;
    // A 404 for the whole response marks a card removed since the token.
    if (response.Status == 404)
      listing.Removed.push_back(href);
    else if (!IsCollection(response))
      listing.Cards.push_back({href, ETagOf(response)});
  }
  return listing;
}

CardListing CardDavStorage::PropfindListing() {
  DavAnswer answer = Propfind(client_, url_, "1", {ResourceType, ETagName});
  CardListing listing;
  listing.Result = answer.Result;
  if (!answer.Multistatus) return listing;
  for (const DavResponse& response : answer.Multistatus->Responses) {
    const std::string href = UrlPath(ResolvedUrl(url_, response.Href));
    if (Decoded(href) == Decoded(path_) || IsCollection(response)) continue;
    listing.Cards.push_back({href, ETagOf(response)});
  }
  return listing;
}

StorageResult CardDavStorage::Read(const std::vector<std::string>& hrefs,
                                   std::vector<StoredCard>& cards) {
  // With 600 hrefs the batches are 0 to 249, 250 to 499 and 500 to 599. When one fails, the cards
  // of the batches before it are already in the caller's vector.
  for (std::size_t first = 0; first < hrefs.size(); first += MultigetBatch) {
    const std::size_t last = std::min(hrefs.size(), first + MultigetBatch);
    StorageResult result = ReadBatch(
        {hrefs.begin() + static_cast<long>(first), hrefs.begin() + static_cast<long>(last)}, cards);
    if (!result.Ok()) return result;
  }
  return {};
}

StorageResult CardDavStorage::ReadBatch(const std::vector<std::string>& hrefs,
                                        std::vector<StoredCard>& cards) {
  DavAnswer answer = SendDav(client_, {"REPORT",
                                       url_,
                                       {"Depth: 1", "Content-Type: application/xml; charset=utf-8"},
                                       MultigetBody(hrefs)});
  if (!answer.Result.Ok()) return answer.Result;
  if (!answer.Multistatus) return {StorageError::Refused, url_ + ": no multistatus"};
  // The cards under the hrefs asked for, however the server spells them.
  std::map<std::string, const std::string*> asked;
  // The keys are decoded paths and the values point into hrefs, which outlives the map. A
  // duplicate href keeps its first entry.
  for (const std::string& href : hrefs) asked.emplace(Decoded(href), &href);
  for (const DavResponse& response : answer.Multistatus->Responses) {
    const DavProperty* data = response.Property(AddressData);
    auto found = asked.find(Decoded(UrlPath(ResolvedUrl(url_, response.Href))));
    if (found == asked.end()) continue;
    // Stored under the caller's spelling of the href, not the server's, so the caller can find it
    // again.
    if (data != nullptr) cards.push_back({*found->second, ETagOf(response), data->Text});
    // Erasing marks the href as answered; what is left in asked after the loop got neither a card
    // nor a 404 or 410.
    if (data != nullptr || response.Status == 404 || response.Status == 410) asked.erase(found);
  }
  // Only a card the server says is gone is gone: one it gives nothing of
  // is not to be taken as removed there.
  if (!asked.empty())
    return {StorageError::Refused,
            url_ + ": the server's answer holds no card of " + *asked.begin()->second};
  return {};
}

WriteOutcome CardDavStorage::Put(const std::string& href, const std::string& condition,
                                 const std::string& text) {
  DavAnswer answer = SendDav(client_, {"PUT",
                                       ResolvedUrl(url_, href),
                                       {condition, "Content-Type: text/vcard; charset=utf-8"},
                                       text});
  // The ETag is empty when the server sent none with its answer.
  return {answer.Result, href, answer.Result.Ok() ? answer.Response.ETag : ""};
}

WriteOutcome CardDavStorage::Create(const std::string& name, const std::string& text) {
  // The condition lets the PUT succeed only where nothing exists yet; an existing card gives 412,
  // which becomes StorageError::Changed.
  return Put(HrefOfName(name), "If-None-Match: *", text);
}

WriteOutcome CardDavStorage::Update(const std::string& href, const std::string& etag,
                                    const std::string& text) {
  return Put(href, "If-Match: " + etag, text);
}

StorageResult CardDavStorage::Remove(const std::string& href, const std::string& etag) {
  DavAnswer answer =
      SendDav(client_, {"DELETE", ResolvedUrl(url_, href), {"If-Match: " + etag}, ""});
  return answer.Result;
}

}  // namespace tellora::sync
