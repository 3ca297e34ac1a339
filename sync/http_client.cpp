/*
 * Sends HTTP requests with libcurl and decides at each hop whether the password may go along.
 * Send() follows redirects itself, calling SendOnce() for each address, so that the check is made
 * anew for every one. The first URL a client requests is remembered in first_url_ and names the
 * site the login belongs to; MaySendPassword() and SameSite() both have to agree before a login is
 * set. One curl handle serves all of a client's requests, and the URL helpers parse with curl too,
 * so they read an address as the transfer does.
 */
#include "sync/http_client.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <libpsl.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <utility>

namespace tellora::sync {

namespace {

constexpr int MostRedirects = 5;

CURL* Handle(void* handle) { return static_cast<CURL*>(handle); }

// A URL's one part as curl reads it, "" when it has none.
std::string UrlPart(const std::string& url, CURLUPart part) {
  CURLU* parsed = curl_url();
  std::string value;
  char* text = nullptr;
  // With no flags curl refuses a URL without a scheme, so a bare host name gives an empty string.
  if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
      curl_url_get(parsed, part, &text, 0) == CURLUE_OK)
    value = text;
  curl_free(text);
  curl_url_cleanup(parsed);
  return value;
}

bool IsLoopbackHost(std::string host) {
  if (host == "localhost") return true;
  // curl gives an IPv6 host in brackets, which inet_pton() does not take: [::1] becomes ::1.
  if (host.size() > 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  in_addr address4{};
  if (inet_pton(AF_INET, host.c_str(), &address4) == 1)
    return (ntohl(address4.s_addr) >> 24) == 127;
  in6_addr address6{};
  return inet_pton(AF_INET6, host.c_str(), &address6) == 1 && IN6_IS_ADDR_LOOPBACK(&address6);
}

bool IsAddressNumber(const std::string& host) {
  in_addr address{};
  return host.starts_with('[') || inet_pton(AF_INET, host.c_str(), &address) == 1;
}

std::string InSmallLetters(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; });
  return text;
}

// The public suffix list as the system keeps it up to date, else the one
// built into the library; read once.
const psl_ctx_t* PublicSuffixes() {
  static const std::unique_ptr<psl_ctx_t, void (*)(psl_ctx_t*)> latest(psl_latest(nullptr),
                                                                       psl_free);
  // The built-in list belongs to the library and is not freed; it can be null when none was
  // compiled in.
  return latest ? latest.get() : psl_builtin();
}

// The registrable domain of a host name, "" when it has none.
std::string RegistrableDomain(const std::string& host) {
  const psl_ctx_t* suffixes = PublicSuffixes();
  // For dav.example.co.uk this is example.co.uk. The pointer leads into host's own characters, so
  // it is copied on return.
  const char* domain =
      suffixes == nullptr ? nullptr : psl_registrable_domain(suffixes, host.c_str());
  return domain == nullptr ? "" : domain;
}

std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* body) {
  static_cast<std::string*>(body)->append(data, size * count);
  // Any other count would make curl abort the transfer.
  return size * count;
}

// What the headers of the last answer said (a redirect's or an interim
// answer's headers start over).
struct HeadersSeen {
  std::string ETag;
  std::string Location;
};

std::string HeaderValue(std::string_view line, std::string_view name) {
  if (line.size() <= name.size() || line[name.size()] != ':') return "";
  // Only the line is lowered, so name must be given in small letters.
  for (std::size_t i = 0; i < name.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(line[i])) != name[i]) return "";
  std::string_view value = line.substr(name.size() + 1);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' '))
    value.remove_suffix(1);
  return std::string(value);
}

std::size_t ReadHeader(char* data, std::size_t size, std::size_t count, void* seen) {
  auto& headers = *static_cast<HeadersSeen*>(seen);
  const std::string_view line(data, size * count);
  if (line.starts_with("HTTP/")) headers = {};
  if (std::string etag = HeaderValue(line, "etag"); !etag.empty()) headers.ETag = etag;
  if (std::string location = HeaderValue(line, "location"); !location.empty())
    headers.Location = location;
  return size * count;
}

bool IsRedirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

struct CurlGlobal {
  CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
  ~CurlGlobal() { curl_global_cleanup(); }
};

}  // namespace

bool MaySendPassword(const std::string& url) {
  const std::string scheme = UrlPart(url, CURLUPART_SCHEME);
  return scheme == "https" || (scheme == "http" && IsLoopbackHost(UrlPart(url, CURLUPART_HOST)));
}

bool SameSite(const std::string& first, const std::string& url) {
  const std::string home = InSmallLetters(UrlPart(first, CURLUPART_HOST));
  const std::string host = InSmallLetters(UrlPart(url, CURLUPART_HOST));
  // An unreadable URL matches nothing, not even another unreadable one.
  if (home.empty() || host.empty()) return false;
  if (home == host) return true;
  if (IsAddressNumber(home) || IsAddressNumber(host)) return false;
  const std::string domain = RegistrableDomain(home);
  return !domain.empty() && domain == RegistrableDomain(host);
}

std::string ResolvedUrl(const std::string& base, const std::string& reference) {
  CURLU* parsed = curl_url();
  std::string resolved;
  char* text = nullptr;
  // Setting a second URL on the same handle resolves it against the first: from /dav/book/, a.vcf
  // gives /dav/book/a.vcf and /x gives /x. If either cannot be read, the result is empty.
  if (curl_url_set(parsed, CURLUPART_URL, base.c_str(), 0) == CURLUE_OK &&
      curl_url_set(parsed, CURLUPART_URL, reference.c_str(), 0) == CURLUE_OK &&
      curl_url_get(parsed, CURLUPART_URL, &text, 0) == CURLUE_OK)
    resolved = text;
  curl_free(text);
  curl_url_cleanup(parsed);
  return resolved;
}

UrlLogin LoginOfUrl(const std::string& url) {
  // The password itself is not passed on, only whether there was one. Url starts as given and
  // stays so if curl cannot take it apart.
  UrlLogin login{UrlPart(url, CURLUPART_USER), !UrlPart(url, CURLUPART_PASSWORD).empty(), url};
  CURLU* parsed = curl_url();
  char* text = nullptr;
  if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
      curl_url_set(parsed, CURLUPART_USER, nullptr, 0) == CURLUE_OK &&
      curl_url_set(parsed, CURLUPART_PASSWORD, nullptr, 0) == CURLUE_OK &&
      curl_url_get(parsed, CURLUPART_URL, &text, 0) == CURLUE_OK)
    login.Url = text;
  curl_free(text);
  curl_url_cleanup(parsed);
  return login;
}

std::string UrlPath(const std::string& url) { return UrlPart(url, CURLUPART_PATH); }

HttpClient::HttpClient(HttpSettings settings) : settings_(std::move(settings)) {
  // Made once for the process, by the first client, before it makes its handle.
  static CurlGlobal global;
  handle_ = curl_easy_init();
}

HttpClient::~HttpClient() { curl_easy_cleanup(Handle(handle_)); }

std::variant<HttpResponse, HttpFailure> HttpClient::Send(HttpRequest request) {
  for (int redirects = 0;; ++redirects) {
    std::string location;
    auto answer = SendOnce(request, location);
    auto* response = std::get_if<HttpResponse>(&answer);
    // A redirect status without a Location is handed back as an ordinary answer.
    if (response == nullptr || !IsRedirect(response->Status) || location.empty()) return answer;
    // Counted from 0, so five redirects are followed, six requests are sent at most, and a sixth
    // redirect is the failure.
    if (redirects == MostRedirects)
      return HttpFailure{request.Url + ": more than " + std::to_string(MostRedirects) +
                         " redirects"};
    const std::string next = ResolvedUrl(request.Url, location);
    if (next.empty()) return HttpFailure{request.Url + ": a redirect to an unreadable address"};
    request.Url = next;
  }
}

std::variant<HttpResponse, HttpFailure> HttpClient::SendOnce(const HttpRequest& request,
                                                             std::string& location) {
  CURL* curl = Handle(handle_);
  // Clears the options of the last request, its login among them, but keeps open connections for
  // reuse.
  curl_easy_reset(curl);
  HttpResponse response;
  HeadersSeen seen;
  char error[CURL_ERROR_SIZE] = "";
  curl_easy_setopt(curl, CURLOPT_URL, request.Url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
  // A server that stops answering ends the sync rather than hanging it.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.Method.c_str());
  // An empty PUT still needs a body set, to send a length of 0. curl does not copy the data, so
  // request must outlive the transfer.
  if (!request.Body.empty() || request.Method == "PUT") {
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.Body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.Body.size()));
  }
  // A header name with nothing after it tells curl to leave out its own Expect header, and with it
  // the wait for a 100 answer.
  curl_slist* headers = curl_slist_append(nullptr, "Expect:");
  for (const std::string& header : request.Headers)
    headers = curl_slist_append(headers, header.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response.Body);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, ReadHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &seen);
  if (!settings_.CaFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, settings_.CaFile.c_str());
  // The password goes to the site the user named and to no other that a
  // redirect or an answer of the server's points to.
  if (first_url_.empty()) first_url_ = request.Url;
  response.ToAnotherSite = !SameSite(first_url_, request.Url);
  if (MaySendPassword(request.Url) && !response.ToAnotherSite) {
    if (!settings_.User.empty()) curl_easy_setopt(curl, CURLOPT_USERNAME, settings_.User.c_str());
    // Without a given password curl may look in ~/.netrc, but only within the same two tests.
    if (settings_.PasswordGiven) {
      curl_easy_setopt(curl, CURLOPT_PASSWORD, settings_.Password.c_str());
      curl_easy_setopt(curl, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
    } else {
      curl_easy_setopt(curl, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_OPTIONAL));
    }
  }
  ++requests_;
  const CURLcode code = curl_easy_perform(curl);
  curl_slist_free_all(headers);
  // Only a failed transfer ends here; a 404 or 500 is a response, left to the caller.
  if (code != CURLE_OK)
    return HttpFailure{request.Url + ": " + (error[0] != 0 ? error : curl_easy_strerror(code))};
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.Status);
  response.ETag = seen.ETag;
  response.Url = request.Url;
  location = seen.Location;
  return response;
}

}  // namespace tellora::sync
