#pragma once
// The sandbox payment page of a coin order (GET /pay/<order id>): what is bought, a Pay and a
// Cancel button that post back to the same address, and the page shown after either.
#include <string>

#include "server/services/WalletStore.h"

namespace ludo::server {

std::string PaymentPageHtml(const PaymentOrder& order);
// The page after a post (or for an order that is no longer open).
std::string PaymentResultHtml(OrderOutcome outcome, const PaymentOrder* order);

}  // namespace ludo::server
