#include "server/referee/MatchDice.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace ludo::server {
namespace {

constexpr unsigned kLimit = 252;  // the largest multiple of 6 a byte holds

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

MatchDice MatchDice::Fresh() {
  MatchDice dice;
  if (RAND_bytes(dice.seed_.data(), static_cast<int>(dice.seed_.size())) != 1)
    throw std::runtime_error("the system's random generator failed");
  return dice;
}

std::optional<MatchDice> MatchDice::FromSeed(const std::string& seed_hex, std::uint64_t rolls) {
  if (seed_hex.size() != kSeedBytes * 2) return std::nullopt;
  MatchDice dice;
  for (std::size_t i = 0; i < kSeedBytes; ++i) {
    const int high = HexValue(seed_hex[2 * i]), low = HexValue(seed_hex[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    dice.seed_[i] = static_cast<unsigned char>(high * 16 + low);
  }
  // Replaying the draws finds the counter again (a skipped block moves it on).
  for (std::uint64_t i = 0; i < rolls; ++i) dice.Next();
  return dice;
}

int MatchDice::Next() {
  for (;;) {
    // One HMAC block per roll: its first acceptable byte is the value. Rejecting a byte costs
    // nothing in fairness; a block without any acceptable byte (chance 2^-192) moves to the next.
    unsigned char message[8];
    for (int i = 0; i < 8; ++i) message[i] = static_cast<unsigned char>(counter_ >> (56 - 8 * i));
    ++counter_;
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), seed_.data(), static_cast<int>(seed_.size()), message, sizeof message, mac, &length))
      throw std::runtime_error("HMAC-SHA256 failed");
    for (unsigned i = 0; i < length; ++i) {
      if (mac[i] < kLimit) {
        ++rolls_;
        return 1 + mac[i] % 6;
      }
    }
  }
}

std::string MatchDice::SeedHex() const {
  static const char* const kDigits = "0123456789abcdef";
  std::string hex;
  hex.reserve(kSeedBytes * 2);
  for (unsigned char byte : seed_) {
    hex.push_back(kDigits[byte >> 4]);
    hex.push_back(kDigits[byte & 15]);
  }
  return hex;
}

}  // namespace ludo::server
