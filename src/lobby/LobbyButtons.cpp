// What the lobby's buttons do. Every button but the support one plays the click first; the shop
// button, while the shop is off, does nothing at all.
#include "base/Log.h"
#include "lobby/LobbyController.h"
#include "lobby/ShareInvitation.h"
#include "network/RpcController.h"
#include "platform/Platform.h"
#include "shell/Constant.h"
#include "shell/PreferenceManager.h"
#include "shell/app/ApplicationManager.h"
#include "shell/localization/Tr.h"

namespace ludo::lobby {
namespace {

// Read afresh at each press, so a setting stored after the lobby was shown counts. Data that
// cannot be read gives the record's defaults.
records::ContactModel Contact() {
  auto contact = shell::PreferenceManager::GetContactUsData();
  return contact ? *contact : records::ContactModel{};
}

}  // namespace

// Hide() clears buttons_ and Show() calls this again. Running it twice without that clearing would
// make one press act twice.
void LobbyController::AttachButtons() {
  auto on = [this](engine::Button* button, std::function<void()> action) {
    buttons_.push_back(button->OnClick.Subscribe(std::move(action)));
  };
  on(BtnWhatsapp, [this] { OpenSupport(); });
  on(BtnProfile, [this] {
    PlayClick();
    OpenProfile();
  });
  on(BtnPlayOnlineGame, [this] {
    PlayClick();
    OpenOnline("OnlineGameSettings");
  });
  on(BtnPlayOneGoti, [this] {
    PlayClick();
    OpenOnline("OneGotiGameSettings");
  });
  on(BtnPlayPrivateGame, [this] {
    PlayClick();
    OpenOnline("PrivateGameSettings");
  });
  on(BtnPlayVsComputerGame, [this] {
    PlayClick();
    screens_.Open("PlayVsComputerGameSettings");
  });
  on(BtnPlayOfflineGame, [this] {
    PlayClick();
    screens_.Open("PlayOfflineSettings");
  });
  on(BtnShare, [this] {
    PlayClick();
    Share();
  });
  on(BtnLike, [this] {
    PlayClick();
    OpenLike();
  });
  on(BtnLeaderboard, [this] {
    PlayClick();
    // The badge goes at once, and the stored counter keeps ShowBadges() from relying on this
    // node's state at the next showing.
    LeaderboardNotificationCounter->SetActive(false);
    shell::PreferenceManager::SetLeaderboardCounter();
    screens_.Open("Leaderboard");
  });
  on(BtnSettings, [this] {
    PlayClick();
    OpenSettings();
  });
  on(BtnAddCoin, [this] {
    // Tested before the click sound, so a press with the shop off stays silent.
    if (!Contact().IsAddCoinVisible) return;
    PlayClick();
    screens_.Open("Shop");
  });
  on(BtnNotice, [this] {
    PlayClick();
    // Both flags are set before the request: OnResponseNoticeData() drops an answer while
    // IsShowNotice is false, and notice_asked_ lets an empty notice show as well.
    shell::Constant::IsShowNotice = true;
    notice_asked_ = true;
    NoticeNotificationCounter->SetActive(false);
    shell::PreferenceManager::SetNoticeCounter();
    GetNoticeData();
  });
  on(BtnWithdrawHistory, [this] {
    PlayClick();
    screens_.Open("TransactionHistory");
  });
  on(BtnWithdrawAmount, [this] {
    PlayClick();
    screens_.Open("WithdrawAmount");
  });
}

// Gathers the facts, leaves the decision to CheckOnlineEntry() and opens the screen only when
// nothing is refused.
void LobbyController::OpenOnline(const std::string& screen) {
  EntryFacts facts;
  facts.internet = HasInternet();
  // Any user type other than Registered counts as a guest.
  facts.guest = userProfile.userType != records::UserType::Registered;
  // Without a device service the three device facts keep the defaults of EntryFacts.
  if (auto* device = app_.platform.device.get()) {
    facts.handheld = device->Info().handheld;
    facts.rooted = device->IsRooted();
    facts.sandboxed = device->IsSandboxed();
  }
  const EntryRefusal refusal = CheckOnlineEntry(facts);
  if (refusal == EntryRefusal::Guest) {
    // Called for its login question, not for its answer; the other refusals get a toast.
    IsGuestUser();
    return;
  }
  if (refusal != EntryRefusal::None) return Toast(RefusalToast(refusal));
  screens_.Open(screen);
}

void LobbyController::OpenProfile() {
  if (!HasInternet()) return Toast(shell::Tr("connection.check_internet"));
  // IsGuestUser() has already put up the login question when it returns true, so nothing more is
  // shown here.
  if (IsGuestUser()) return;
  screens_.Open("Profile");
}

void LobbyController::OpenSettings() { screens_.Open("Settings"); }

void LobbyController::OpenSupport() {
  const std::string address = Contact().SupportContact.value_or("");
  // A missing address and a missing browser service end the same way: a line in the log and
  // nothing on the screen.
  if (address.empty() || app_.platform.browser == nullptr) {
    log::Warn("lobby: no support address to open");
    return;
  }
  // The browser can refuse the address too; the error is logged and the lobby carries on.
  if (auto opened = app_.platform.browser->OpenUrl(address); !opened)
    log::Warn("lobby: cannot open the support address: {}", opened.error().message);
}

void LobbyController::OpenLike() {
  if (!HasInternet()) return Toast(shell::Tr("connection.check_internet"));
  // Without the application services the press has no effect beyond its click.
  if (auto* services = shell::ApplicationManager::Instance) services->LikeApp();
}

void LobbyController::Share() {
  if (!HasInternet()) return Toast(shell::Tr("connection.check_internet"));
  ShareInvitation(app_);
}

}  // namespace ludo::lobby
