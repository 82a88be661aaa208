#pragma once
// Just enough URL handling for our own requests: split an absolute http(s)/ws(s) address, and
// percent-encode query values and form fields.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/Result.h"

namespace ludo::network::http {

struct Url {
  std::string scheme;  // lower case: http, https, ws, wss
  std::string host;
  std::string port;    // always filled: the scheme's default when the address has none
  std::string target;  // path and query, at least "/"; repeated slashes are kept as written

  bool Secure() const { return scheme == "https" || scheme == "wss"; }
  // "host" or "host:port" as a Host header wants it.
  std::string HostHeader() const;
};

Result<Url> ParseUrl(std::string_view text);

// RFC 3986 unreserved characters stay, everything else becomes %XX (a space too, never '+').
std::string PercentEncode(std::string_view text);

// base + "/" + command, dropping any query of base and never doubling the slash we add.
std::string JoinPath(std::string_view base, std::string_view command);

using Fields = std::vector<std::pair<std::string, std::string>>;
// "a=1&b=2" with every name and value percent-encoded, in the given order.
std::string EncodeFields(const Fields& fields);

}  // namespace ludo::network::http
