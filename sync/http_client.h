#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace tellora::sync {

// One HTTP request: its method, absolute URL, extra header lines and body.
struct HttpRequest {
  std::string Method;
  std::string Url;
  std::vector<std::string> Headers;
  std::string Body;
};

// What the server answered, and the URL that answered it after redirects.
struct HttpResponse {
  long Status = 0;
  std::string Body;
  std::string ETag;
  std::string Url;
  // No password went with the request: its URL is of another site than
  // the client's first.
  bool ToAnotherSite = false;
};

// Why no answer came: the connection, the certificate, or a rule of ours.
struct HttpFailure {
  std::string Message;
};

// Who the client is and which certificates it trusts. The password is
// used only where MaySendPassword() allows, and only on the site of the
// client's first request (SameSite()), the address the user gave.
struct HttpSettings {
  std::string User;
  std::string Password;
  bool PasswordGiven = false;  // else ~/.netrc may give one
  std::string CaFile;          // else the system's store
};

// MaySendPassword() tells whether a password may go to a URL: over https,
// or over plain http only to this machine's loopback address.
bool MaySendPassword(const std::string& url);

// SameSite() tells whether a URL is of the site of `first`: the same
// host, or a host under the same registrable domain by the public suffix
// list (contacts.icloud.com and p42-contacts.icloud.com, not ada.co.uk and
// eve.co.uk); a host given as a number, or a name with no registrable
// domain, is a site of its own.
bool SameSite(const std::string& first, const std::string& url);

// ResolvedUrl() is a reference (an href of the server's, or a Location)
// made absolute against `base`; "" when either cannot be read.
std::string ResolvedUrl(const std::string& base, const std::string& reference);

// A URL's user and password (https://ada:secret@dav.example.com/), and
// the URL without them.
struct UrlLogin {
  std::string User;
  bool HasPassword = false;
  std::string Url;
};

// LoginOfUrl() takes a URL's user and password out of it; the URL as it
// is when it cannot be read.
UrlLogin LoginOfUrl(const std::string& url);

// UrlPath() is the path of an absolute URL, "" when it cannot be read.
std::string UrlPath(const std::string& url);

// A client that keeps its connection open from request to request.
class HttpClient {
 public:
  explicit HttpClient(HttpSettings settings);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Send() carries out a request, following up to five redirects (each
  // with the same method), and gives the last answer.
  std::variant<HttpResponse, HttpFailure> Send(HttpRequest request);

  // Requests() is how many requests went to a server so far.
  int Requests() const { return requests_; }

 private:
  std::variant<HttpResponse, HttpFailure> SendOnce(const HttpRequest& request,
                                                   std::string& location);

  HttpSettings settings_;
  std::string first_url_;  // the site whose server alone gets the password
  void* handle_;
  int requests_ = 0;
};

}  // namespace tellora::sync
