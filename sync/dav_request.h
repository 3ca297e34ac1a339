#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sync/card_storage.h"
#include "sync/dav_xml.h"
#include "sync/http_client.h"

namespace tellora::sync {

// A server's answer to a WebDAV request, in the storage's terms.
struct DavAnswer {
  StorageResult Result;
  HttpResponse Response;
  std::optional<tellora::sync::Multistatus> Multistatus;  // of a 207
};

// ResultOfStatus() is what an HTTP status means for an operation: 2xx
// done, 401 the password (refused, or never sent where it may not go),
// 404 and 410 gone, 412 changed, else refused.
StorageResult ResultOfStatus(const HttpResponse& response);

// SendDav() sends a request and reads a 207 answer's multistatus; a 207
// that cannot be read is Unreachable, as is a connection that failed.
DavAnswer SendDav(HttpClient& client, HttpRequest request);

// Propfind() asks a URL for properties, of itself ("0") or its members too
// ("1").
DavAnswer Propfind(HttpClient& client, const std::string& url, const std::string& depth,
                   const std::vector<XmlName>& properties);

}  // namespace tellora::sync
