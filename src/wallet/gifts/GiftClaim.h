#pragma once
// What a tap on a gift's claim button does: documents not approved yet open the KYC screen; a
// balance that covers the cost sends the claim; otherwise the player is told the balance is short.
#include <string>

#include "records/UserRecords.h"

namespace ludo::wallet::gifts {

enum class ClaimStep { OpenKyc, Send, InsufficientBalance, UnknownCost };

ClaimStep DecideClaim(const records::UserProfileModel& profile, const std::string& cost);

}  // namespace ludo::wallet::gifts
