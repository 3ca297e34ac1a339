/*
 * Sends WebDAV requests and turns what comes back into the storage's terms. SendDav() does the
 * work, with ResultOfStatus() for the status and ReadMultistatus() for a 207 body; Propfind() only
 * builds a request for it. Result and Multistatus are separate: a 200 or 204 is ok but leaves
 * Multistatus empty, so a caller that needs one must test for it.
 */
#include "sync/dav_request.h"

#include <utility>

namespace tellora::sync {

StorageResult ResultOfStatus(const HttpResponse& response) {
  const long status = response.Status;
  if (status >= 200 && status <= 299) return {};
  const std::string said = response.Url + ": the server answered " + std::to_string(status);
  // Over plain http to another machine no password goes at all, so none
  // can have been refused.
  if (status == 401 && !MaySendPassword(response.Url))
    return {StorageError::Authentication,
            said +
                " (asked for a password, which is never sent over plain http to another "
                "machine: use https)"};
  // Tested after the plain http case and before the general one: the client withheld the password
  // here too, so the server cannot have refused it.
  if (status == 401 && response.ToAnotherSite)
    return {StorageError::Authentication,
            said +
                " (asked for a password, which goes only to the site of the address given: "
                "give the address book's own URL)"};
  if (status == 401) return {StorageError::Authentication, said + " (the password was refused)"};
  if (status == 404 || status == 410) return {StorageError::Gone, said + " (not found)"};
  if (status == 412) return {StorageError::Changed, said + " (changed meanwhile)"};
  return {StorageError::Refused, said};
}

DavAnswer SendDav(HttpClient& client, HttpRequest request) {
  DavAnswer answer;
  auto sent = client.Send(std::move(request));
  if (auto* failure = std::get_if<HttpFailure>(&sent)) {
    // No HTTP answer came at all, so Response stays as it was made.
    answer.Result = {StorageError::Unreachable, failure->Message};
    return answer;
  }
  answer.Response = std::move(std::get<HttpResponse>(sent));
  answer.Result = ResultOfStatus(answer.Response);
  if (answer.Response.Status != 207) return answer;
  answer.Multistatus = ReadMultistatus(answer.Response.Body);
  // The status alone made the result ok; an unreadable body overrides that.
  if (!answer.Multistatus)
    answer.Result = {StorageError::Unreachable,
                     answer.Response.Url + ": the server's answer is not a WebDAV multistatus"};
  return answer;
}

DavAnswer Propfind(HttpClient& client, const std::string& url, const std::string& depth,
                   const std::vector<XmlName>& properties) {
  return SendDav(client, {"PROPFIND",
                          url,
                          {"Depth: " + depth, "Content-Type: application/xml; charset=utf-8"},
                          PropfindBody(properties)});
}

}  // namespace tellora::sync
