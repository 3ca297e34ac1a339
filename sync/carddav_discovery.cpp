/*
 * Finds the CardDAV address books that a URL leads to, by asking the server step by step with
 * PROPFIND. Look() asks one URL about itself and keeps the answer in a Place, whose Url is the one
 * reached after redirects, since relative hrefs resolve against it. DiscoverAddressBooks() stops
 * there when the place is an address book; otherwise HomeOf() finds the home set, with one more
 * Look() at the principal if need be, and Members() lists it.
 */
#include <utility>

#include "sync/carddav_storage.h"
#include "sync/dav_request.h"

namespace tellora::sync {

namespace {

constexpr XmlName ResourceType{DavNamespace, "resourcetype"};
constexpr XmlName DisplayName{DavNamespace, "displayname"};
constexpr XmlName CurrentUserPrincipal{DavNamespace, "current-user-principal"};
constexpr XmlName HomeSet{CardDavNamespace, "addressbook-home-set"};
constexpr XmlName AddressBookKind{CardDavNamespace, "addressbook"};

bool IsAddressBook(const DavResponse& response) {
  const DavProperty* kind = response.Property(ResourceType);
  return kind != nullptr && kind->HasChild(AddressBookKind);
}

// The first href of a property, made absolute; "" when there is none.
std::string HrefOf(const DavResponse& response, XmlName name, const std::string& base) {
  const DavProperty* property = response.Property(name);
  if (property == nullptr || property->Hrefs.empty()) return "";
  return ResolvedUrl(base, property->Hrefs.front());
}

// What one URL says of itself.
struct Place {
  StorageResult Result;
  std::string Url;  // after redirects
  std::optional<DavResponse> Self;
};

Place Look(HttpClient& client, const std::string& url) {
  DavAnswer answer =
      Propfind(client, url, "0", {ResourceType, DisplayName, CurrentUserPrincipal, HomeSet});
  Place place{answer.Result, answer.Response.Url.empty() ? url : answer.Response.Url, {}};
  // A success that is not a 207 leaves Result ok with no Multistatus, so it is turned into an
  // error here.
  if (place.Result.Ok() && !answer.Multistatus)
    place.Result = {StorageError::Refused, url + ": not a WebDAV resource"};
  if (place.Result.Ok() && !answer.Multistatus->Responses.empty())
    place.Self = answer.Multistatus->Responses.front();
  return place;
}

// The address books in a home set.
Discovery Members(HttpClient& client, const std::string& home) {
  DavAnswer answer = Propfind(client, home, "1", {ResourceType, DisplayName});
  Discovery found{answer.Result, {}};
  if (!answer.Multistatus) return found;
  for (const DavResponse& member : answer.Multistatus->Responses) {
    if (!IsAddressBook(member)) continue;
    const DavProperty* name = member.Property(DisplayName);
    // A server may answer with bare paths, so each href is made absolute against the URL that
    // answered.
    found.AddressBooks.push_back(
        {ResolvedUrl(answer.Response.Url, member.Href), name != nullptr ? name->Text : ""});
  }
  return found;
}

bool IsServerRoot(const std::string& url) {
  const std::string path = UrlPath(url);
  return path.empty() || path == "/";
}

// The home set that a place names, or that its principal names.
std::string HomeOf(HttpClient& client, const Place& place, StorageResult& result) {
  // Reads place.Self unchecked: the caller makes sure it is set.
  if (std::string home = HrefOf(*place.Self, HomeSet, place.Url); !home.empty()) return home;
  const std::string principal = HrefOf(*place.Self, CurrentUserPrincipal, place.Url);
  // A principal equal to the place itself was already asked and named no home set, so a second
  // request would bring nothing new.
  if (principal.empty() || principal == place.Url) return "";
  Place found = Look(client, principal);
  result = found.Result;
  if (!found.Result.Ok() || !found.Self) return "";
  return HrefOf(*found.Self, HomeSet, found.Url);
}

}  // namespace

Discovery DiscoverAddressBooks(HttpClient& client, const std::string& url) {
  // A server's address alone: its well-known address leads to the
  // context where the principal is found (RFC 6764, section 5).
  Place place = Look(client, IsServerRoot(url) ? ResolvedUrl(url, "/.well-known/carddav") : url);
  // When the well-known address of a bare server fails, the root itself is asked, and its result
  // replaces the first. An authentication error is kept instead and reported.
  if (!place.Result.Ok() && IsServerRoot(url) && place.Result.Error != StorageError::Authentication)
    place = Look(client, url);
  if (!place.Result.Ok()) return {place.Result, {}};
  if (!place.Self) return {{StorageError::Refused, url + ": the server said nothing of it"}, {}};
  if (IsAddressBook(*place.Self)) {
    const DavProperty* name = place.Self->Property(DisplayName);
    return {{}, {{place.Url, name != nullptr ? name->Text : ""}}};
  }
  StorageResult result;
  const std::string home = HomeOf(client, place, result);
  if (!result.Ok()) return {result, {}};
  // Without a home set, the place is taken as a collection that may hold address books itself.
  Discovery found = home.empty() ? Members(client, place.Url) : Members(client, home);
  if (found.Result.Ok() && found.AddressBooks.empty())
    found.Result = {StorageError::Gone, url + ": no address book found there"};
  return found;
}

}  // namespace tellora::sync
