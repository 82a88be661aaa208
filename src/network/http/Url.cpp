/*
 * Splits an absolute address into the parts a request needs and builds encoded query and form
 * text. ParseUrl cuts from the left, scheme, then authority, then target, and fails with an error
 * value at the first part it cannot accept.
 */
#include "network/http/Url.h"

#include "base/Strings.h"

#include <cctype>

namespace ludo::network::http {

std::string Url::HostHeader() const {
  // The port is left out only when it matches its own scheme: https with 443 gives the bare host,
  // http with 443 keeps ":443".
  const bool default_port = (port == "80" && (scheme == "http" || scheme == "ws")) ||
                            (port == "443" && (scheme == "https" || scheme == "wss"));
  return default_port ? host : host + ":" + port;
}

Result<Url> ParseUrl(std::string_view text) {
  const auto scheme_end = text.find("://");
  if (scheme_end == std::string_view::npos) return Fail("address has no scheme: " + std::string(text));
  Url url;
  for (char c : text.substr(0, scheme_end)) url.scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (url.scheme != "http" && url.scheme != "https" && url.scheme != "ws" && url.scheme != "wss") {
    return Fail("unsupported scheme: " + url.scheme);
  }
  std::string_view rest = text.substr(scheme_end + 3);
  // The authority ends at the first of these three, so a ':' or '@' inside a path or query is
  // never taken for a port or user info.
  const auto authority_end = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, authority_end);
  std::string_view target = authority_end == std::string_view::npos ? std::string_view{} : rest.substr(authority_end);
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
  if (authority.empty()) return Fail("address has no host: " + std::string(text));

  if (authority.front() == '[') {  // IPv6 literal
    const auto close = authority.find(']');
    if (close == std::string_view::npos) return Fail("broken IPv6 address: " + std::string(text));
    url.host = std::string(authority.substr(1, close - 1));
    authority = authority.substr(close + 1);
    if (!authority.empty() && authority.front() == ':') url.port = std::string(authority.substr(1));
  } else if (const auto colon = authority.rfind(':'); colon != std::string_view::npos) {
    url.host = std::string(authority.substr(0, colon));
    url.port = std::string(authority.substr(colon + 1));
  } else {
    url.host = std::string(authority);
  }
  // This covers "host:" as well as "host", since both leave the port empty.
  if (url.port.empty()) url.port = url.Secure() ? "443" : "80";
  for (char c : url.port) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return Fail("bad port in address: " + std::string(text));
  }
  // A fragment is for the client alone and is not part of what a request sends.
  if (const auto hash = target.find('#'); hash != std::string_view::npos) target = target.substr(0, hash);
  url.target = target.empty() ? "/" : std::string(target);
  if (url.target.front() == '?') url.target.insert(url.target.begin(), '/');
  return url;
}

std::string PercentEncode(std::string_view text) { return strings::PercentEncode(text); }

std::string JoinPath(std::string_view base, std::string_view command) {
  std::string url(base.substr(0, base.find('?')));
  if (!url.empty() && url.back() == '/') url.pop_back();
  url += '/';
  url += command;
  return url;
}

std::string EncodeFields(const Fields& fields) {
  std::string out;
  for (const auto& [name, value] : fields) {
    // Each pair adds at least '=', so out is empty only before the first one. The fields a="x y"
    // and b="" give "a=x%20y&b=".
    if (!out.empty()) out += '&';
    out += PercentEncode(name);
    out += '=';
    out += PercentEncode(value);
  }
  return out;
}

}  // namespace ludo::network::http
