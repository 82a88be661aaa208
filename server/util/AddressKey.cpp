/*
 * Turns address text into the key it is counted under; text that parses as neither IPv4 nor IPv6
 * comes back unchanged.
 */
#include "server/util/AddressKey.h"

#include <arpa/inet.h>

#include <array>
#include <cstring>

namespace ludo::server {

std::string AddressKey(std::string_view ip) {
  const std::string text(ip);
  in_addr v4{};
  if (inet_pton(AF_INET, text.c_str(), &v4) == 1) return text;
  in6_addr v6{};
  if (inet_pton(AF_INET6, text.c_str(), &v6) != 1) return text;
  if (IN6_IS_ADDR_V4MAPPED(&v6)) {
    std::memcpy(&v4, v6.s6_addr + 12, sizeof v4);
    std::array<char, INET_ADDRSTRLEN> out{};
    return inet_ntop(AF_INET, &v4, out.data(), out.size()) ? std::string(out.data()) : text;
  }
  // Clears the low 64 bits: 2001:db8::1 becomes 2001:db8::/64.
  std::memset(v6.s6_addr + 8, 0, 8);
  std::array<char, INET6_ADDRSTRLEN> out{};
  return inet_ntop(AF_INET6, &v6, out.data(), out.size()) ? std::string(out.data()) + "/64" : text;
}

}  // namespace ludo::server
