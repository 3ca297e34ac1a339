/*
 * Writes the request bodies and reads the multistatus answers of WebDAV and CardDAV.
 * ReadMultistatus() parses with libxml2 and walks down the tree: ResponseOf() for each response,
 * TakePropstat() for its propstats, PropertyOf() for each property. Everything is copied into
 * strings, so the result does not depend on the parsed document, which is freed on return. The
 * request bodies are put together as text, with the prefixes D and C declared in Namespaces.
 */
#include "sync/dav_xml.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace tellora::sync {

namespace {

// A null pointer, as for a missing string, becomes an empty view, since a string_view may not be
// built from null.
std::string_view Chars(const xmlChar* text) {
  return text == nullptr ? std::string_view() : reinterpret_cast<const char*>(text);
}

bool Is(const xmlNode* node, XmlName name) {
  // An element without a namespace never matches, whatever its local name.
  return node->type == XML_ELEMENT_NODE && node->ns != nullptr &&
         Chars(node->ns->href) == name.Namespace && Chars(node->name) == name.Local;
}

std::string TextOf(const xmlNode* node) {
  // Gathers the text of all descendants into a new buffer, which has to be freed here; the copy in
  // value is made before that.
  xmlChar* text = xmlNodeGetContent(node);
  std::string value(Chars(text));
  xmlFree(text);
  return value;
}

std::string Trimmed(std::string text) {
  const auto blank = [](unsigned char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
  };
  while (!text.empty() && blank(text.back())) text.pop_back();
  const auto first = std::find_if_not(text.begin(), text.end(), blank);
  return std::string(first, text.end());
}

template <typename Each>
void ForEachChild(const xmlNode* node, Each each) {
  for (const xmlNode* child = node->children; child != nullptr; child = child->next)
    if (child->type == XML_ELEMENT_NODE) each(child);
}

// The code of "HTTP/1.1 404 Not Found".
int StatusCode(const std::string& line) {
  const std::size_t blank = line.find(' ');
  // In HTTP/1.1 404 Not Found the blank is at index 8, so atoi() reads from index 9 and stops
  // after 404. Without a blank the code is 0.
  return blank == std::string::npos ? 0 : std::atoi(line.c_str() + blank + 1);
}

DavProperty PropertyOf(const xmlNode* node) {
  DavProperty property;
  property.Namespace = Chars(node->ns != nullptr ? node->ns->href : nullptr);
  property.Name = Chars(node->name);
  property.Text = TextOf(node);
  ForEachChild(node, [&](const xmlNode* child) {
    if (Is(child, {DavNamespace, "href"})) property.Hrefs.push_back(Trimmed(TextOf(child)));
    // Namespace and name joined by a blank, as in DAV: collection; HasChild() builds the same
    // form, so the two must change together.
    property.Children.push_back(
        std::string(Chars(child->ns != nullptr ? child->ns->href : nullptr)) + " " +
        std::string(Chars(child->name)));
  });
  return property;
}

// A propstat's properties, when its status is a success.
void TakePropstat(const xmlNode* propstat, DavResponse& response) {
  // Counts as a success when no status is given. The status is read in a pass of its own, because
  // it may stand after the prop it applies to.
  int status = 200;
  ForEachChild(propstat, [&](const xmlNode* child) {
    if (Is(child, {DavNamespace, "status"})) status = StatusCode(Trimmed(TextOf(child)));
  });
  if (status < 200 || status > 299) return;
  ForEachChild(propstat, [&](const xmlNode* child) {
    if (Is(child, {DavNamespace, "prop"}))
      ForEachChild(child, [&](const xmlNode* property) {
        response.Properties.push_back(PropertyOf(property));
      });
  });
}

DavResponse ResponseOf(const xmlNode* node) {
  DavResponse response;
  ForEachChild(node, [&](const xmlNode* child) {
    if (Is(child, {DavNamespace, "href"}) && response.Href.empty())
      response.Href = Trimmed(TextOf(child));
    else if (Is(child, {DavNamespace, "status"}))
      response.Status = StatusCode(Trimmed(TextOf(child)));
    else if (Is(child, {DavNamespace, "propstat"}))
      TakePropstat(child, response);
  });
  return response;
}

// Enough for text between tags; quotes are left alone, so the result does not fit inside an
// attribute value.
std::string Escaped(std::string_view text) {
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      default: escaped.push_back(c);
    }
  }
  return escaped;
}

constexpr const char* XmlHead = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
constexpr const char* Namespaces = " xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:carddav\"";

}  // namespace

bool DavProperty::HasChild(XmlName name) const {
  const std::string wanted = std::string(name.Namespace) + " " + std::string(name.Local);
  return std::find(Children.begin(), Children.end(), wanted) != Children.end();
}

// The pointer is into Properties and ends with the response or a change to that vector.
const DavProperty* DavResponse::Property(XmlName name) const {
  for (const DavProperty& property : Properties)
    if (property.Namespace == name.Namespace && property.Name == name.Local) return &property;
  return nullptr;
}

std::optional<Multistatus> ReadMultistatus(std::string_view xml) {
  std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> document(
      xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
      xmlFreeDoc);
  if (!document) return std::nullopt;
  const xmlNode* root = xmlDocGetRootElement(document.get());
  if (root == nullptr || !Is(root, {DavNamespace, "multistatus"})) return std::nullopt;
  Multistatus multistatus;
  ForEachChild(root, [&](const xmlNode* child) {
    if (Is(child, {DavNamespace, "response"}))
      multistatus.Responses.push_back(ResponseOf(child));
    else if (Is(child, {DavNamespace, "sync-token"}))
      multistatus.SyncToken = Trimmed(TextOf(child));
  });
  return multistatus;
}

std::string PropfindBody(const std::vector<XmlName>& properties) {
  std::string body = std::string(XmlHead) + "<D:propfind" + Namespaces + "><D:prop>";
  // Any namespace other than DavNamespace is written with the CardDAV prefix, so only names from
  // these two can be asked for.
  for (const XmlName& name : properties)
    body += std::string(name.Namespace == DavNamespace ? "<D:" : "<C:") + std::string(name.Local) +
            "/>";
  return body + "</D:prop></D:propfind>\n";
}

std::string MultigetBody(const std::vector<std::string>& hrefs) {
  std::string body = std::string(XmlHead) + "<C:addressbook-multiget" + Namespaces +
                     "><D:prop><D:getetag/><C:address-data/></D:prop>";
  // An href may hold an ampersand, which unescaped would make the body malformed.
  for (const std::string& href : hrefs) body += "<D:href>" + Escaped(href) + "</D:href>";
  return body + "</C:addressbook-multiget>\n";
}

std::string SyncCollectionBody(const std::string& token) {
  return std::string(XmlHead) + "<D:sync-collection" + Namespaces + "><D:sync-token>" +
         Escaped(token) + "</D:sync-token><D:sync-level>1</D:sync-level><D:prop><D:getetag/>" +
         "</D:prop></D:sync-collection>\n";
}

}  // namespace tellora::sync
