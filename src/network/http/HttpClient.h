#pragma once
// Asynchronous HTTP requests whose answers arrive on the main thread. The hub's negotiate, start,
// abort and long polling and the plain web endpoints all go through this one interface, so tests
// can answer them from a script.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/Result.h"

namespace ludo::network::http {

struct Request {
  std::string method = "GET";  // GET or POST
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  double timeout_seconds = 30;
};

struct Response {
  long status = 0;
  std::string body;
  std::string content_type;
};

class HttpClient {
 public:
  using Id = std::uint64_t;
  using Done = std::function<void(Result<Response>)>;
  virtual ~HttpClient() = default;
  // Transport failures (no route, TLS, time-out) are errors; any HTTP status is a Response.
  virtual Id Send(Request request, Done done) = 0;
  // The pending request ends without calling its completion.
  virtual void Cancel(Id id) = 0;
};

// A form post as an HTML form sends it.
Request FormPost(std::string url, const std::vector<std::pair<std::string, std::string>>& fields,
                 double timeout_seconds = 30);

}  // namespace ludo::network::http
