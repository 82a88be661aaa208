/*
 * Keeps a subscription to the hub's reconnection event just while active, and turns the game's
 * visibility into the scheduler's time scale.
 */
#include "account/google/SocialLogin.h"

#include "network/SignalRConnection.h"
#include "shell/dialogs/ApplicationDialogManager.h"

namespace ludo::account {

SocialLogin::SocialLogin(engine::Scheduler& scheduler) : scheduler_(scheduler) {
  SetInstance();
  SetActive(true);
}

SocialLogin::~SocialLogin() = default;

void SocialLogin::SetActive(bool active) {
  // A repeated call changes nothing. active_ starts as false, so the constructor's SetActive(true)
  // passes this check and makes the first subscription.
  if (active == active_) return;
  active_ = active;
  if (!active) {
    reconnected_.Reset();
    return;
  }
  reconnected_ = network::SignalRConnection::ReconnectedToServer.Subscribe([] {
    if (auto* dialogs = shell::ApplicationDialogManager::Instance) dialogs->HideLoader();
  });
}

void SocialLogin::OnGameShown(bool shown) { scheduler_.SetTimeScale(shown ? 1 : 0); }

}  // namespace ludo::account
