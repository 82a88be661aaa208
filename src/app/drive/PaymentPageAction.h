#pragma once
// `pay-page pay|cancel|close` in a driver script: what the player does on the sandbox payment page
// that the game opened in its web view. Pay and Cancel post the page's form to the embedded server,
// as the page's buttons do, and check the page that answers; then the page is closed, which the
// game hears as the player closing its browser.
#include <functional>
#include <string>

#include "app/drive/GameSession.h"
#include "base/Result.h"

namespace ludo::app::drive {

// `run_until(done, seconds)` lets the game run until `done` holds (false: time ran out).
Result<void> ActOnPaymentPage(GameSession& session, const std::string& action,
                              const std::function<bool(const std::function<bool()>&, double)>& run_until);

}  // namespace ludo::app::drive
