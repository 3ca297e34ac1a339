#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The XML of WebDAV (RFC 4918) and CardDAV (RFC 6352) as this client
// writes and reads it. Elements are known by their namespace, whatever
// prefix a server gives it.
namespace tellora::sync {

inline constexpr std::string_view DavNamespace = "DAV:";
inline constexpr std::string_view CardDavNamespace = "urn:ietf:params:xml:ns:carddav";

// An element's name: its namespace and local name.
struct XmlName {
  std::string_view Namespace;
  std::string_view Local;

  bool operator==(const XmlName&) const = default;
};

// One property a server gave with a 2xx status: its text, the hrefs inside
// it (a principal, a home set) and the names of its child elements (the
// kinds of a resourcetype, the reports of a supported-report-set).
struct DavProperty {
  std::string Namespace;
  std::string Name;
  std::string Text;
  std::vector<std::string> Hrefs;
  std::vector<std::string> Children;  // "namespace local"

  // HasChild() tells whether a child element of that name is there.
  bool HasChild(XmlName name) const;
};

// One response of a multistatus: the resource, the status given for it
// as a whole (0 when the status is per property), and its properties.
struct DavResponse {
  std::string Href;
  int Status = 0;
  std::vector<DavProperty> Properties;

  // Property() is the property of that name, or nothing.
  const DavProperty* Property(XmlName name) const;
};

struct Multistatus {
  std::vector<DavResponse> Responses;
  std::string SyncToken;  // of a sync-collection report
};

// ReadMultistatus() reads a 207 answer's body; nothing when it is not a
// well-formed multistatus. No entity is expanded and nothing is fetched.
std::optional<Multistatus> ReadMultistatus(std::string_view xml);

// PropfindBody() asks for the properties named.
std::string PropfindBody(const std::vector<XmlName>& properties);

// MultigetBody() asks an address book for the ETags and cards of hrefs.
std::string MultigetBody(const std::vector<std::string>& hrefs);

// SyncCollectionBody() asks for what changed since a sync token ("" for
// everything), with each card's ETag.
std::string SyncCollectionBody(const std::string& token);

}  // namespace tellora::sync
