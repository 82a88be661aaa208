/*
 * Draws bytes from OpenSSL's generator and writes them as hex, either plain or shaped as a GUID. A
 * failed draw throws, so no identifier is built from unfilled bytes.
 */
#include "server/util/Random.h"

#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace ludo::server {
namespace {

std::vector<unsigned char> RandomBytes(std::size_t count) {
  std::vector<unsigned char> bytes(count);
  if (RAND_bytes(bytes.data(), static_cast<int>(count)) != 1) throw std::runtime_error("no system randomness");
  return bytes;
}

std::string ToHex(const std::vector<unsigned char>& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

}  // namespace

std::string RandomHex(std::size_t bytes) { return ToHex(RandomBytes(bytes)); }

std::string NewGuid() {
  auto bytes = RandomBytes(16);
  // The high half becomes 4, the version of random GUIDs: 0xab turns into 0x4b.
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
  // The top two bits become 10, so this byte's first digit is 8, 9, a or b.
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
  std::string hex = ToHex(bytes);
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
         hex.substr(20);
}

}  // namespace ludo::server
