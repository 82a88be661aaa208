// The lobby keeps the connection alive while it is shown: the events it listens to, the
// reconnect after a return to the foreground or of the internet, and the user announced again
// whenever the connection comes back.
#include <chrono>

#include "base/Log.h"
#include "base/Strings.h"
#include "lobby/LobbyController.h"
#include "network/RpcController.h"
#include "network/ServerManager.h"
#include "platform/Platform.h"
#include "shell/PreferenceManager.h"
#include "shell/app/ApplicationManager.h"
#include "shell/dialogs/ApplicationDialogManager.h"
#include "shell/localization/Tr.h"

namespace ludo::lobby {
namespace {

constexpr const char* kName = "LobbyController";

using network::hub::ConnectionState;

void ShowLoader(const std::string& text) {
  if (auto* dialogs = shell::ApplicationDialogManager::Instance) dialogs->ShowLoader(text);
}

void HideLoader() {
  if (auto* dialogs = shell::ApplicationDialogManager::Instance) dialogs->HideLoader();
}

}  // namespace

void LobbyController::SubscribeEvents() {
  using network::RpcController;
  using network::SignalRConnection;
  events_.push_back(RpcController::EventWithdrawAmount.Subscribe([this](double coins) { SetUserCoins(coins); }));
  events_.push_back(RpcController::EventDelegateEditProfile.Subscribe([this] {
    auto profile = shell::PreferenceManager::GetUserProfile();
    if (profile && *profile) {
      userProfile = **profile;
      TxtUsername->SetText(strings::ToShortner(userProfile.UName.value_or(""), 16));
    }
    SetProfilePicture();
  }));
  events_.push_back(RpcController::EventDelegateClaimGiftRes.Subscribe(
      [this](const records::UserCoinBalanceResModel&) { InitProfile(); }));
  events_.push_back(RpcController::EventDelegateProfilePicUpdated.Subscribe([this](const std::string& address) {
    if (auto* services = shell::ApplicationManager::Instance) services->GetImageFromURL(address, ImgProfilePic);
  }));
  events_.push_back(RpcController::EventUserProfileUpdated.Subscribe([this] { InitProfile(); }));
  events_.push_back(RpcController::EventDelegateUpdateProfile.Subscribe([this] { InitProfile(); }));
  events_.push_back(RpcController::EventGetOnlinePlayers.Subscribe(
      [this](const records::OnlinePlayers& players) { UpdatedOnlinePlayers(players); }));
  events_.push_back(shell::ApplicationManager::OnApplicationForground.Subscribe([this] { OnReconnectUser(); }));
  events_.push_back(SignalRConnection::InternetStateChange.Subscribe(
      [this](network::InternetState state) { OnInternetChanged(state == network::InternetState::Connect); }));
  events_.push_back(SignalRConnection::ConnectionStateChanged.Subscribe(
      [this](SignalRConnection&, ConnectionState old_state, ConnectionState new_state) {
        if (new_state != ConnectionState::Connected) return;
        log::Info("{}::State Changed {} -> {}", kName, network::hub::ToString(old_state),
                  network::hub::ToString(new_state));
        OnReconnectedToServer();
      }));
}

void LobbyController::OnInternetChanged(bool connected) {
  // Offline play goes on undisturbed: no loader over the board of a game on the phone, and no
  // reconnect the player did not ask for (the next showing of the lobby goes back online).
  if (IsOffline()) return;
  if (connected) return OnReconnectUser();
  ShowLoader(shell::Tr("connection.connecting"));
  Toast(shell::Tr("connection.check_internet"));
}

void LobbyController::OnReconnectUser() {
  log::Info("{}::::OnReconnectUser", std::chrono::system_clock::now().time_since_epoch().count());
  auto* server = network::ServerManager::Instance;
  if (server == nullptr || server->ConnectionState() == ConnectionState::Connected) return;
  ShowLoader("");
  std::weak_ptr<bool> alive = alive_;
  server->Disconnect([this, alive, server] {
    if (auto a = alive.lock(); !a || !*a) return;
    server->Connect(
        [this, alive] {
          if (auto a = alive.lock(); !a || !*a) return;
          HideLoader();
          ConnectStoredUser(true);
        },
        [](const std::string&) { log::Warn("Failed to connect server"); });
  });
}

void LobbyController::OnReconnectedToServer() {
  ShowLoader("");
  ConnectStoredUser(true);
}

void LobbyController::ConnectStoredUser(bool then_refresh) {
  auto* server = network::ServerManager::Instance;
  if (server == nullptr) return;
  // A guest, or a player who chose to play offline, has no user on the server.
  if (!IsRegisteredOnline()) return HideLoader();
  std::weak_ptr<bool> alive = alive_;
  server->ConnectUser(
      userProfile.UserId,
      [this, alive, then_refresh] {
        if (auto a = alive.lock(); !a || !*a) return;
        HideLoader();
        if (then_refresh) RefreshProfileFromServer();
        // Headlines that could not be asked for while the connection was away.
        if (news_->FillerItems().empty()) news_->Start();
      },
      [] { log::Warn("Failed to connect user!"); });
}

void LobbyController::TakePushToken() {
  auto* push = app_.platform.push.get();
  if (push == nullptr) return;
  // Messages are only logged; the handler holds nothing of the lobby, so it may outlive it.
  push->OnMessage([](const std::string& title, const std::string&) { log::Info("push message: {}", title); });
  const std::string token = push->Token().value_or("");
  if (token.empty()) return;
  shell::PreferenceManager::SetFcmToken(token);
  if (IsOffline()) return;
  if (auto* rpc = network::RpcController::Instance) rpc->UpdateFcmToken(token);
}

}  // namespace ludo::lobby
