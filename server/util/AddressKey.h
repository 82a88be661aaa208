#pragma once
// The unit that per-address limits count by: an IPv4 address as it is (also when it arrives
// mapped into IPv6), and an IPv6 address by its /64 prefix, since one subscriber usually holds a
// whole /64 and could otherwise take a fresh address for every connection.
#include <string>
#include <string_view>

namespace ludo::server {

std::string AddressKey(std::string_view ip);

}  // namespace ludo::server
