#pragma once
// PINs and session ids as the store keeps them: a PIN only as an Argon2id hash (libsodium's
// crypto_pwhash string form, parameters inside), a session id only as a BLAKE2b digest.
#include <cstddef>
#include <string>

#include "base/Result.h"

namespace ludo::server {

struct PinHashCost {
  unsigned long long ops = 2;
  std::size_t memory = 32ull * 1024 * 1024;
};

// CPU- and memory-heavy: run on the work pool, never on the I/O or database thread.
Result<std::string> HashPin(const std::string& pin, PinHashCost cost);
bool PinMatches(const std::string& hash, const std::string& pin);

// Hex digest of a session id (fast; the id itself is 122 random bits).
std::string SessionDigest(const std::string& guid);
// Constant-time comparison of two texts of equal length; false for different lengths.
bool SameSecret(const std::string& a, const std::string& b);

// `digits` random decimal digits (one-time codes).
std::string RandomDigits(std::size_t digits);

}  // namespace ludo::server
