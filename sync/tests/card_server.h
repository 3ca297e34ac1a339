#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sync/card_storage.h"
#include "sync/http_client.h"
#include "tests/support/program_process.h"
#include "tests/support/test_files.h"

namespace tellora::sync::testing {

// Radicale, Xandikos, or Radicale over https with a certificate of its
// own (CertificateFile()), reached without the proxy.
enum class ServerKind { Radicale, Xandikos, RadicaleTls };

inline constexpr const char* TestUser = "ada";
inline constexpr const char* TestPassword = "lovelace-1815";

// WaitFor() waits for a condition that a process of a test's brings
// about, with a generous guard against one that never comes: it throws,
// naming `what`, after 30 s.
void WaitFor(const std::function<bool()>& condition, const std::string& what);

// A real CardDAV server of its own, on a free loopback port with its own
// storage folder and password file, behind the tests' proxy (which checks
// the password for Xandikos, that has none, and can cut a request);
// stopped when this ends.
class CardServer {
 public:
  explicit CardServer(ServerKind kind);
  ~CardServer();

  // Url() is the server's address as a client gives it, through the proxy.
  std::string Url() const;
  // BookUrl() is the address of an address book of the test user's.
  std::string BookUrl(const std::string& book) const;
  // MakeBook() makes an address book with an extended MKCOL.
  void MakeBook(const std::string& book);

  // Another client's plain requests: a card put under a name of a book,
  // and removed; and every card of a book.
  void PutCard(const std::string& book, const std::string& name, const std::string& card);
  void RemoveCard(const std::string& book, const std::string& name);
  std::vector<StoredCard> Cards(const std::string& book);

  // CertificateFile() is the certificate a RadicaleTls server shows.
  std::filesystem::path CertificateFile() const { return folder_ / "certificate.pem"; }

  // Requests() is how many requests came through the proxy so far.
  int Requests() const;
  // CutAt() cuts the connection at a request, counted as Requests() does,
  // before the server sees it or after it has done it; NoCut() stops.
  void CutAt(int request, bool afterServer);
  void NoCut();
  // HoldAt() keeps a request (its number, or the first of a method)
  // waiting, once it comes (WaitUntilHeld()), until Release().
  void HoldAt(const std::string& request);
  void WaitUntilHeld();
  void Release();
  // LeaveOut() leaves the card of a name out of the server's answers to
  // a multiget, as a faulty server may, until NoCut().
  void LeaveOut(const std::string& name);

 private:
  // Start() starts the server on a port, and the proxy before it.
  void Start(int serverPort);
  HttpClient& Client();

  ServerKind kind_;
  tellora::testing::TemporaryFolder folder_;
  std::unique_ptr<tellora::testing::ProgramProcess> server_;
  std::unique_ptr<tellora::testing::ProgramProcess> proxy_;
  std::string url_;
  std::unique_ptr<HttpClient> client_;
};

}  // namespace tellora::sync::testing
