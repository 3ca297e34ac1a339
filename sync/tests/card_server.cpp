/*
 * Runs a CardDAV server as a child process for the tests and lets them disturb the requests sent
 * to it. The constructor writes the password file, starts the server on a free port and makes a
 * first address book; Start() also sets the address and the client that the later requests use.
 * Except with RadicaleTls, those requests pass through a proxy process, which shares files in
 * folder_ with this class: it gives its port in one, logs requests in another and takes
 * instructions from a third. The calls that cut, hold or leave out only write such files, so they
 * need the proxy.
 */
#include "sync/tests/card_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "sync/carddav_storage.h"

namespace tellora::sync::testing {

namespace {

using tellora::testing::ProgramProcess;
using tellora::testing::ProgramStart;
using tellora::testing::ReadFile;
using tellora::testing::WriteFile;

sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// Binding to port 0 lets the system choose a port, and getsockname() tells which. The port is not
// reserved once the socket is closed, so the constructor has to be ready to find it taken.
int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = Loopback(0);
  socklen_t size = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), size);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  ::close(fd);
  return ntohs(address.sin_port);
}

// Shows only that something listens on the port, not which process it is.
bool Accepts(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = Loopback(port);
  const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return connected;
}

std::string RadicaleConfiguration(const std::filesystem::path& folder, int port,
                                  const std::string& serverLines) {
  // `serverLines` continues the [server] section, so it must stand before [auth] and each of its
  // lines must end with a line break. With owner_only a user reaches only what lies under the
  // user's own name, which is where BookUrl() points.
  return "[server]\nhosts = 127.0.0.1:" + std::to_string(port) + "\n" + serverLines +
         "[auth]\ntype = htpasswd\nhtpasswd_filename = " + (folder / "users").string() +
         "\nhtpasswd_encryption = plain\ndelay = 0\n[rights]\ntype = owner_only\n"
         "[storage]\nfilesystem_folder = " +
         (folder / "storage").string() + "\n[web]\ntype = none\n[logging]\nlevel = warning\n";
}

// A certificate for 127.0.0.1 alone, and its key, made by openssl.
void MakeCertificate(const std::filesystem::path& folder) {
  // Start() and CertificateFile() count on these two file names. The address stands in
  // subjectAltName too, as that is where TLS clients look for the host they called.
  ProgramProcess openssl(
      {"/usr/bin/openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj",
       "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-days", "2", "-keyout",
       (folder / "key.pem").string(), "-out", (folder / "certificate.pem").string()},
      ProgramStart{folder});
  if (openssl.Wait() != 0) throw std::runtime_error("openssl made no certificate");
}

}  // namespace

void WaitFor(const std::function<bool()>& condition, const std::string& what) {
  const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // The condition is tried before the clock is read, so one that already holds returns without a
  // sleep.
  while (!condition()) {
    if (std::chrono::steady_clock::now() > guard)
      throw std::runtime_error("timed out waiting for " + what);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

CardServer::CardServer(ServerKind kind) : kind_(kind) {
  WriteFile(folder_ / "users", std::string(TestUser) + ":" + TestPassword + "\n");
  // Made once, before the loop, so that every attempt to start uses the same certificate.
  if (kind == ServerKind::RadicaleTls) MakeCertificate(folder_.Path());
  // A free port may be taken by another test's server before this one
  // binds it; this server then ends at once, and starts again on another.
  for (int attempt = 1;; ++attempt) {
    try {
      Start(FreePort());
      MakeBook("book");
      return;
    } catch (const std::runtime_error&) {
      // Another port is tried only if the server has ended within two seconds. If it still runs,
      // the port was not the trouble, and the error goes on to the test, as it does after the
      // third attempt.
      if (attempt == 3 || !server_->Wait(std::chrono::seconds(2))) throw;
    }
  }
}

void CardServer::Start(int serverPort) {
  std::vector<std::string> command;
  if (kind_ != ServerKind::Xandikos) {
    std::string tls;
    if (kind_ == ServerKind::RadicaleTls)
      tls = "ssl = True\ncertificate = " + CertificateFile().string() +
            "\nkey = " + (folder_ / "key.pem").string() + "\n";
    WriteFile(folder_ / "radicale.conf", RadicaleConfiguration(folder_.Path(), serverPort, tls));
    command = {"/usr/bin/python3", "-m", "radicale", "--config",
               (folder_ / "radicale.conf").string()};
  } else {
    command = {"/usr/bin/xandikos",
               "-d",
               (folder_ / "storage").string(),
               "-l",
               "127.0.0.1",
               "-p",
               std::to_string(serverPort),
               "--autocreate",
               "--current-user-principal",
               std::string("/") + TestUser + "/"};
  }
  // On a second attempt the earlier proxy still forwards to the port that failed, so it goes
  // before the new server starts.
  proxy_.reset();
  server_ = std::make_unique<ProgramProcess>(command, ProgramStart{folder_.Path()});
  WaitFor([&] { return Accepts(serverPort); }, "the CardDAV server");
  // The client speaks to this server directly and is given its certificate, which no authority has
  // signed. No proxy runs, so Requests() has no log to count and the control file has no reader.
  if (kind_ == ServerKind::RadicaleTls) {
    url_ = "https://127.0.0.1:" + std::to_string(serverPort) + "/";
    client_ = std::make_unique<HttpClient>(
        HttpSettings{TestUser, TestPassword, true, CertificateFile().string()});
    return;
  }
  std::vector<std::string> proxy = {"/usr/bin/python3",
                                    TELLORA_CARD_PROXY,
                                    std::to_string(serverPort),
                                    (folder_ / "port").string(),
                                    (folder_ / "requests").string(),
                                    (folder_ / "control").string()};
  // The proxy gets the password file only here, because Radicale checks the password itself.
  if (kind_ == ServerKind::Xandikos) proxy.push_back((folder_ / "users").string());
  // A port file from an earlier attempt would end the wait below at once and give the address of a
  // proxy that is gone.
  std::filesystem::remove(folder_ / "port");
  proxy_ = std::make_unique<ProgramProcess>(proxy, ProgramStart{folder_.Path()});
  WaitFor([&] { return !ReadFile(folder_ / "port").empty(); }, "the proxy");
  url_ = "http://127.0.0.1:" + ReadFile(folder_ / "port") + "/";
  client_ = std::make_unique<HttpClient>(HttpSettings{TestUser, TestPassword, true, ""});
}

// Members go in the reverse of their order in the class: the client first, then the proxy, then
// the server, and last the folder in which both processes keep their files.
CardServer::~CardServer() = default;

std::string CardServer::Url() const { return url_; }

std::string CardServer::BookUrl(const std::string& book) const {
  // For "book" the path under the user's name is "book/" with Radicale and "contacts/book/" with
  // Xandikos. The closing slash lets a card's name be added directly.
  return Url() + TestUser + (kind_ == ServerKind::Xandikos ? "/contacts/" : "/") + book + "/";
}

HttpClient& CardServer::Client() { return *client_; }

void CardServer::MakeBook(const std::string& book) {
  // The name goes into both the XML and the address as it is, so it must be one that needs no
  // escaping in either.
  const std::string body =
      "<?xml version=\"1.0\"?><D:mkcol xmlns:D=\"DAV:\" "
      "xmlns:C=\"urn:ietf:params:xml:ns:carddav\"><D:set><D:prop><D:resourcetype>"
      "<D:collection/><C:addressbook/></D:resourcetype><D:displayname>" +
      book + "</D:displayname></D:prop></D:set></D:mkcol>";
  auto answer = Client().Send(
      {"MKCOL", BookUrl(book), {"Content-Type: application/xml; charset=utf-8"}, body});
  auto* response = std::get_if<HttpResponse>(&answer);
  // Only 201 means that the book was made. The server's own error output joins the message, since
  // the status alone seldom tells why.
  if (response == nullptr || response->Status != 201)
    throw std::runtime_error("MKCOL " + BookUrl(book) + " failed: " +
                             (response == nullptr ? std::string("no answer")
                                                  : "status " + std::to_string(response->Status)) +
                             "; the server said: " + server_->Errors());
}

void CardServer::PutCard(const std::string& book, const std::string& name,
                         const std::string& card) {
  auto answer = Client().Send(
      {"PUT", BookUrl(book) + name, {"Content-Type: text/vcard; charset=utf-8"}, card});
  auto* response = std::get_if<HttpResponse>(&answer);
  // Any 2xx will do, because a PUT commonly answers 201 for a new card and 204 for one it
  // replaced. No version is sent along, so an existing card is overwritten whatever its state.
  if (response == nullptr || response->Status < 200 || response->Status > 299)
    throw std::runtime_error("PUT " + BookUrl(book) + name + " failed");
}

void CardServer::RemoveCard(const std::string& book, const std::string& name) {
  auto answer = Client().Send({"DELETE", BookUrl(book) + name, {}, ""});
  auto* response = std::get_if<HttpResponse>(&answer);
  // A card that is not there is a failure too, so a test cannot remove a wrong name unnoticed.
  if (response == nullptr || response->Status < 200 || response->Status > 299)
    throw std::runtime_error("DELETE " + BookUrl(book) + name + " failed");
}

std::vector<StoredCard> CardServer::Cards(const std::string& book) {
  // Reads through the same storage class as the sync. Its requests pass through the proxy like
  // others, so they raise Requests() and can meet a cut or a hold that is still set.
  CardDavStorage storage(Client(), BookUrl(book));
  CardListing listing = storage.List("");
  std::vector<std::string> hrefs;
  for (const CardVersion& card : listing.Cards) hrefs.push_back(card.Href);
  std::vector<StoredCard> cards;
  // A failed listing stops here before Read() is called with hrefs that may be incomplete.
  if (!listing.Result.Ok() || !storage.Read(hrefs, cards).Ok())
    throw std::runtime_error("the cards of " + BookUrl(book) + " could not be read");
  return cards;
}

int CardServer::Requests() const {
  const std::string log = ReadFile(folder_ / "requests");
  // The log has one line for each request, so the line breaks are the count.
  return static_cast<int>(std::count(log.begin(), log.end(), '\n'));
}

void CardServer::CutAt(int request, bool afterServer) {
  // Request 7 gives "7 after" or "7 before". The number counts from the proxy's start, so a test
  // adds the current Requests() to the place it wants within a sync.
  WriteFile(folder_ / "control", std::to_string(request) + (afterServer ? " after" : " before"));
}

// Empties the one control file that all instructions share, so this ends a hold or an omission as
// well as a cut.
void CardServer::NoCut() { WriteFile(folder_ / "control", ""); }

void CardServer::HoldAt(const std::string& request) {
  // Marks of an earlier hold must go before the new instruction is written: an old "held" would
  // end WaitUntilHeld() too early, and an old "release" would let the request pass at once.
  std::filesystem::remove(folder_ / "control.held");
  std::filesystem::remove(folder_ / "control.release");
  WriteFile(folder_ / "control", request + " hold");
}

void CardServer::WaitUntilHeld() {
  WaitFor([&] { return std::filesystem::exists(folder_ / "control.held"); }, "the held request");
}

void CardServer::Release() { WriteFile(folder_ / "control.release", ""); }

void CardServer::LeaveOut(const std::string& name) {
  WriteFile(folder_ / "control", name + " omit");
}

}  // namespace tellora::sync::testing
