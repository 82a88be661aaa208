#pragma once
// Asynchronous HTTP requests whose answers arrive on the main thread. The hub's negotiate, start,
// abort and long polling and the plain web endpoints all go through this one interface, so tests
// can answer them from a script. Answers read into memory are bounded (network/ReadLimits.h);
// files are streamed to disk.
#include <cstdint>
#include <filesystem>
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

// A GET whose body goes to a file. The file appears under its name only when every announced
// byte arrived with status 200; until then it is written under a temporary name beside it, which
// a failure or a cancel removes.
struct DownloadRequest {
  std::string url;
  std::filesystem::path path;
  std::uint64_t max_bytes = 0;  // 0: the client's download limit
  double timeout_seconds = 0;   // the whole transfer; 0: none (a stalled one still ends)
  std::vector<std::pair<std::string, std::string>> headers;
  // False: the file must come from the address asked for, not from wherever it redirects.
  bool follow_redirects = true;
  // Bytes so far and bytes announced (0 when the server announced none), on the main thread, now
  // and then while the body arrives.
  std::function<void(std::uint64_t received, std::uint64_t announced)> progress;
};

struct Downloaded {
  std::filesystem::path path;
  std::uint64_t bytes = 0;
};

class HttpClient {
 public:
  using Id = std::uint64_t;
  using Done = std::function<void(Result<Response>)>;
  using DownloadDone = std::function<void(Result<Downloaded>)>;
  virtual ~HttpClient() = default;
  // Transport failures (no route, TLS, time-out, an answer over its limit) are errors; any HTTP
  // status is a Response.
  virtual Id Send(Request request, Done done) = 0;
  // Any status but 200, a body shorter or longer than announced, or one over the limit is an error.
  virtual Id Download(DownloadRequest request, DownloadDone done) = 0;
  // The pending request or download ends without calling its completion.
  virtual void Cancel(Id id) = 0;
};

// A form post as an HTML form sends it.
Request FormPost(std::string url, const std::vector<std::pair<std::string, std::string>>& fields,
                 double timeout_seconds = 30);

}  // namespace ludo::network::http
