#pragma once
// The dice of a refereed match: every value follows from a secret 32-byte seed and a roll counter
// (HMAC-SHA256 of the counter under the seed), so a finished match can be proven fair by publishing
// its seed, and nobody can predict a value before the server draws it. Bytes of 252 and above are
// rejected, so 1..6 come out exactly evenly.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace ludo::server {

class MatchDice {
 public:
  static constexpr std::size_t kSeedBytes = 32;

  // A fresh seed from the system's cryptographic generator.
  static MatchDice Fresh();
  // The dice of a stored match: its seed as hex and the rolls drawn so far.
  static std::optional<MatchDice> FromSeed(const std::string& seed_hex, std::uint64_t rolls = 0);

  // The next value, 1..6.
  int Next();

  std::string SeedHex() const;
  std::uint64_t rolls() const { return rolls_; }

 private:
  std::array<unsigned char, kSeedBytes> seed_{};
  std::uint64_t rolls_ = 0;    // values drawn
  std::uint64_t counter_ = 0;  // HMAC blocks used (a block whose bytes are all rejected is skipped)
};

}  // namespace ludo::server
