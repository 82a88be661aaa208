#include "wallet/gifts/GiftClaim.h"

#include <cmath>

#include "lobby/LobbyGiftButton.h"

namespace ludo::wallet::gifts {

ClaimStep DecideClaim(const records::UserProfileModel& profile, const std::string& cost) {
  if (!profile.IsKYC) return ClaimStep::OpenKyc;
  const auto paise = lobby::GiftCostPaise(cost);
  if (!paise) return ClaimStep::UnknownCost;
  if (!std::isfinite(profile.Coins)) return ClaimStep::InsufficientBalance;
  // Compared in paise, so a balance of exactly the cost is enough whatever the double's last bits.
  return static_cast<long long>(std::llround(profile.Coins * 100)) >= *paise ? ClaimStep::Send
                                                                               : ClaimStep::InsufficientBalance;
}

}  // namespace ludo::wallet::gifts
