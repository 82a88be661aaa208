/*
 * Hashes PINs, digests session ids, compares secrets and draws random digits with libsodium. The
 * functions that need the library started call Init first, so callers have no setup step.
 */
#include "server/services/Secrets.h"

#include <sodium.h>

#include <stdexcept>

namespace ludo::server {
namespace {

void Init() {
  // The static runs sodium_init once, even with several threads; it returns 1 when already
  // started, hence >= 0.
  static const bool ready = sodium_init() >= 0;
  if (!ready) throw std::runtime_error("libsodium cannot start");
}

}  // namespace

Result<std::string> HashPin(const std::string& pin, PinHashCost cost) {
  Init();
  char out[crypto_pwhash_STRBYTES];
  // The salt is random, so one PIN hashes differently each time; compare through PinMatches.
  if (crypto_pwhash_str_alg(out, pin.data(), pin.size(), cost.ops, cost.memory,
                            crypto_pwhash_ALG_ARGON2ID13) != 0)
    return Fail("out of memory for the PIN hash");
  return std::string(out);
}

bool PinMatches(const std::string& hash, const std::string& pin) {
  Init();
  if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES) return false;
  return crypto_pwhash_str_verify(hash.c_str(), pin.data(), pin.size()) == 0;
}

std::string SessionDigest(const std::string& guid) {
  Init();
  unsigned char digest[32];
  crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(guid.data()), guid.size(),
                     nullptr, 0);
  char hex[sizeof digest * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
  return hex;
}

bool SameSecret(const std::string& a, const std::string& b) {
  // Sizes go first: sodium_memcmp reads a.size() bytes from both.
  return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string RandomDigits(std::size_t digits) {
  Init();
  std::string out;
  for (std::size_t i = 0; i < digits; ++i) out += static_cast<char>('0' + randombytes_uniform(10));
  return out;
}

}  // namespace ludo::server
