#pragma once
// Plain request and response values passed between the socket layer and the protocol layer, so
// everything above the sockets can be tested without a network.
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ludo::server {

struct HttpRequest {
  std::string method;  // "GET", "POST", ...
  std::string path;    // percent-decoded, repeated slashes collapsed
  std::map<std::string, std::string> query;  // percent-decoded; the last value wins
  std::string body;
  std::string content_type;
  std::string host;       // Host header
  std::string remote_ip;  // peer address of the socket
  bool websocket = false;  // an Upgrade: websocket request
};

struct HttpResponse {
  int status = 200;
  std::string content_type = "application/json; charset=UTF-8";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;

  static HttpResponse Json(std::string body, int status = 200) { return {status, "application/json; charset=UTF-8", std::move(body), {}}; }
  static HttpResponse Text(std::string body, int status = 200) { return {status, "text/plain; charset=UTF-8", std::move(body), {}}; }
};

}  // namespace ludo::server
