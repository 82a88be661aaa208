/*
 * Builds the lobby screen from its layout and runs it between Show and Hide. The constructor binds
 * the parts and creates the news strip and the gift button before it calls Show, which uses both.
 * Show reads the stored profile before it asks the server for anything, because the requests
 * depend on the user type held in userProfile. Hide drops the event and button subscriptions, so
 * the next Show can attach them again. Replies to the profile and notice requests may come after
 * the lobby is destroyed, so their callbacks check alive_ before they touch it.
 */
#include "lobby/LobbyController.h"

#include <stdexcept>

#include "art/lobby/LobbyArt.h"
#include "base/Log.h"
#include "base/Strings.h"
#include "engine/Binder.h"
#include "engine/LayoutLoader.h"
#include "engine/MainLoop.h"
#include "engine/SceneManager.h"
#include "lobby/announcements/NoticeDialogController.h"
#include "lobby/announcements/SlideDialog.h"
#include "network/RpcController.h"
#include "network/ServerManager.h"
#include "platform/Platform.h"
#include "shell/Constant.h"
#include "shell/PreferenceManager.h"
#include "shell/app/ApplicationManager.h"
#include "shell/audio/AudioManager.h"
#include "shell/dialogs/ApplicationDialogManager.h"
#include "shell/localization/Tr.h"

namespace ludo::lobby {
namespace {

// Set by the constructor and handed out by Current(); it does not own the lobby.
LobbyController* g_current = nullptr;

// The repeating and delayed calls of the lobby, by name.
constexpr const char* kAnimateBadges = "AnimateNotificationIcon";
// Hide() cancels by these names, so starting and cancelling a call must use the same constant.
constexpr const char* kOnlineCount = "UpdateOnlineCount";
constexpr const char* kBanner = "ShowBannerDialog";

// Unreadable contact data is logged and replaced by the record's defaults, so callers always get a
// usable record.
records::ContactModel StoredContact() {
  auto contact = shell::PreferenceManager::GetContactUsData();
  if (!contact) {
    log::Warn("lobby: the stored contact data is unreadable: {}", contact.error().message);
    return {};
  }
  return *contact;
}

// A context without a loader is a programming error (logic_error); a layout that fails to load is
// a runtime_error carrying the loader's message. Neither leaves a half-built lobby, as both leave
// the constructor.
engine::NodePtr LoadLayout(app::AppContext& app, const char* name) {
  if (app.layouts == nullptr) throw std::logic_error("the lobby needs layouts");
  auto root = app.layouts->Load(name);
  if (!root) throw std::runtime_error(std::string("cannot load layout ") + name + ": " + root.error().message);
  return std::move(root.value());
}

}  // namespace

LobbyController::LobbyController(engine::Scene& scene, app::AppContext& app)
    : app_(app),
      scene_(scene),
      screens_(scene, app, scene.Root(engine::Layer::Modal)),
      invoker_(app.main_loop != nullptr ? app.main_loop->scheduler() : throw std::logic_error("the lobby needs a loop"),
               this) {
  art::lobby::RegisterLobbyArt();
  root_ = scene.Root(engine::Layer::Screen).AddChild(LoadLayout(app, kLayout));
  engine::Binder bind(*root_, kLayout);
  TxtUsername = bind.Bind<engine::Text>("TxtUsername");
  ImgProfilePic = bind.Bind<engine::Image>("ImgProfilePic");
  TxtCoins = bind.Bind<engine::Text>("TxtCoins");
  TxtClassicOnlinePlayers = bind.Bind<engine::Text>("TxtClassicOnlinePlayers");
  TxtOneGotiOnlinePlayers = bind.Bind<engine::Text>("TxtOneGotiOnlinePlayers");
  NoticeNotificationCounter = bind.Bind<engine::Node>("NoticeNotificationCounter");
  LeaderboardNotificationCounter = bind.Bind<engine::Node>("LeaderboardNotificationCounter");
  BtnProfile = bind.Bind<engine::Button>("BtnProfile");
  BtnWhatsapp = bind.Bind<engine::Button>("BtnWhatsapp");
  BtnPlayOnlineGame = bind.Bind<engine::Button>("BtnPlayOnlineGame");
  BtnPlayOneGoti = bind.Bind<engine::Button>("BtnPlayOneGoti");
  BtnPlayVsComputerGame = bind.Bind<engine::Button>("BtnPlayVsComputerGame");
  BtnPlayPrivateGame = bind.Bind<engine::Button>("BtnPlayPrivateGame");
  BtnPlayOfflineGame = bind.Bind<engine::Button>("BtnPlayOfflineGame");
  BtnShare = bind.Bind<engine::Button>("BtnShare");
  BtnLike = bind.Bind<engine::Button>("BtnLike");
  BtnLeaderboard = bind.Bind<engine::Button>("BtnLeaderboard");
  BtnSettings = bind.Bind<engine::Button>("BtnSettings");
  BtnAddCoin = bind.Bind<engine::Button>("BtnAddCoin");
  BtnNotice = bind.Bind<engine::Button>("BtnNotice");
  BtnWithdrawHistory = bind.Bind<engine::Button>("BtnWithdrawHistory");
  BtnWithdrawAmount = bind.Bind<engine::Button>("BtnWithdrawAmount");
  BottomBar = bind.Bind<engine::Node>("BottomBar");
  // The headline ticker runs under the profile card.
  NewsStrip = root_->AddChild(announcements::LoadInfoLayout(app, announcements::News::kLayout));
  news_ = std::make_unique<announcements::News>(*NewsStrip, announcements::ForApp(app));
  // While headlines run, the logo under the strip moves down and shrinks a little to make room.
  if (engine::Node* logo = bind.TryBind<engine::Node>("Logo")) {
    // The resting place and size are captured by value, so repeated calls never add up. A logo at
    // y 200 with height 300 goes to y 270 with height 230, which keeps y plus height at 500.
    const engine::Vec2 at = logo->AnchoredPosition(), size = logo->SizeDelta();
    news_->on_shown = [logo, at, size](bool shown) {
      constexpr float kRoom = 70;
      logo->SetAnchoredPosition(shown ? engine::Vec2{at.x, at.y + kRoom} : at);
      logo->SetSizeDelta(shown ? engine::Vec2{size.x, size.y - kRoom} : size);
    };
  }

  // Until the first counts arrive (and while offline) the counts are unknown.
  shell::SetTr(*TxtClassicOnlinePlayers, "lobby.players", std::string("-"));
  shell::SetTr(*TxtOneGotiOnlinePlayers, "lobby.players", std::string("-"));
  // Has to exist before Show(), which reaches it through ApplyFeatureSwitches().
  gift_button_ = std::make_unique<LobbyGiftButton>(*root_, screens_);
  g_current = this;
  Show();
}

LobbyController::~LobbyController() {
  *alive_ = false;
  // Takes back the timers, subscriptions and marquee callback that Hide() covers while the members
  // they use still exist.
  Hide();
  // A newer lobby may have registered itself before this one goes, and its pointer must stay.
  if (g_current == this) g_current = nullptr;
}

LobbyController* LobbyController::Current() { return g_current; }

// ---- showing -------------------------------------------------------------------------------

void LobbyController::Show() {
  // A second call while shown would attach the buttons and events twice.
  if (shown_) return;
  shown_ = true;
  invoker_.InvokeRepeating(kAnimateBadges, 2, 6, [this] { AnimateNotificationIcon(); });
  ShowBadges();
  auto profile = shell::PreferenceManager::GetUserProfile();
  // False as well when the profile is unreadable or absent, so only a profile that was really read
  // can open the profile screen here.
  const bool mobile_missing = profile && *profile && (*profile)->MobNo.value_or("").empty();
  // The profile screen asks for the number; until it exists, nothing opens.
  if (mobile_missing && (*profile)->userType == records::UserType::Registered) screens_.Open("Profile", false);
  // Fills userProfile, which RefreshProfileFromServer() and the button actions test later; until
  // then it may hold values from an earlier showing.
  InitProfile();
  SubscribeEvents();
  // The first request goes out after 1 s and then one every 15 s, until Hide() cancels it.
  invoker_.InvokeRepeating(kOnlineCount, 1, 15, [this] { UpdateOnlineCount(); });
  if (HasInternet()) {
    // Being in the lobby with internet ends offline play: the mode is switched off before
    // reconnecting, since requests such as the online count are skipped while it is on.
    if (IsOffline()) {
      if (auto* services = shell::ApplicationManager::Instance) services->SetOfflineMode(false);
      OnReconnectUser();
    }
    auto* server = network::ServerManager::Instance;
    // These requests go out here only over a connection that is already up; one still being made
    // gets none of them at this point.
    if (server != nullptr && server->ConnectionState() == network::hub::ConnectionState::Connected) {
      GetNoticeData();
      news_->Start();
      GetGiftList();
      RefreshProfileFromServer();
    }
  }
  // The callback holds this, so Hide() has to clear it before the lobby and its news strip go.
  if (auto* services = shell::ApplicationManager::Instance)
    services->Marquee = [this](const std::string& message) { news_->ShowMessage(message); };
  AttachButtons();
  // Sets which buttons are visible from the stored contact data and then spaces the bottom bar to
  // match.
  ApplyFeatureSwitches();
  TakePushToken();
  if (auto* dialogs = shell::ApplicationDialogManager::Instance) dialogs->HideLoader();
  invoker_.Invoke(kBanner, 2, [this] { ShowBannerDialog(); });
}

void LobbyController::Hide() {
  // Both the owner of the screen and the destructor may call this, so a lobby already hidden has
  // nothing to undo.
  if (!shown_) return;
  shown_ = false;
  invoker_.CancelInvoke(kOnlineCount);
  invoker_.CancelInvoke(kBanner);
  news_->Stop();
  if (auto* services = shell::ApplicationManager::Instance) services->Marquee = nullptr;
  // The handlers capture this; dropping their subscriptions also leaves the lists empty for the
  // next Show().
  events_.clear();
  buttons_.clear();
  gift_button_->Hide();
}

void LobbyController::ShowBadges() {
  // A date that cannot be read shows its badge: opening the screen writes it afresh.
  NoticeNotificationCounter->SetActive(shell::PreferenceManager::GetNoticeCounter());
  LeaderboardNotificationCounter->SetActive(shell::PreferenceManager::GetLeaderboardCounter());
}

void LobbyController::AnimateNotificationIcon() {
  if (app_.main_loop == nullptr) return;
  auto& tweens = app_.main_loop->tweens();
  // Each shake starts from the resting size, so shakes never add up.
  NoticeNotificationCounter->SetScale(1.0f);
  LeaderboardNotificationCounter->SetScale(1.0f);
  tweens.ShakeScale(*NoticeNotificationCounter, 1.0, {1, 1}, 10, 90, true);
  tweens.ShakeScale(*LeaderboardNotificationCounter, 2.0, {1, 1}, 10, 90, true);
}

void LobbyController::ApplyFeatureSwitches() {
  // Read once, so all the switches below come from the same record. IsWithdrawVisible governs
  // three parts: the withdraw button, the gift button and the history button.
  const records::ContactModel contact = StoredContact();
  BtnWithdrawAmount->SetActive(contact.IsWithdrawVisible);
  gift_button_->Show(contact.IsWithdrawVisible);
  BtnWithdrawHistory->SetActive(contact.IsWithdrawVisible);
  BtnLeaderboard->SetActive(contact.IsLeaderboardVisible);
  // Coins cannot be bought while the shop is off: its button goes rather than doing nothing.
  BtnAddCoin->SetActive(contact.IsAddCoinVisible);
  // Must come last, because it counts only the children that are active by now.
  SpreadBottomBar();
}

void LobbyController::SpreadBottomBar() {
  std::vector<engine::Node*> shown;
  for (const auto& child : BottomBar->Children()) {
    if (child->ActiveSelf()) shown.push_back(child.get());
  }
  // Nothing to place, and the division below would be by zero.
  if (shown.empty()) return;
  const float width = BottomBar->RectSize().x;
  // The bar keeps 20 units free at each end and shares the rest equally. A width of 1040 with five
  // buttons gives slots of 200.
  const float slot = (width - 40) / static_cast<float>(shown.size());
  for (size_t i = 0; i < shown.size(); ++i) {
    const float half = shown[i]->RectSize().x / 2;
    // The middle of the slot less half the button's own width. With slots of 200 and buttons 100
    // wide, the first goes to 20 + 100 - 50 = 70 and the second to 270.
    shown[i]->SetAnchoredPosition({20 + slot * (static_cast<float>(i) + 0.5f) - half, 0});
  }
}

// ---- profile -------------------------------------------------------------------------------

void LobbyController::InitProfile() {
  auto profile = shell::PreferenceManager::GetUserProfile();
  if (!profile) log::Warn("lobby: the stored profile is unreadable: {}", profile.error().message);
  // Two levels are checked: the read may fail, and a successful read may hold no profile. Either
  // way a default profile stands in, so the fields below can be used.
  userProfile = profile && *profile ? **profile : records::UserProfileModel{};
  SetProfilePicture();
  TxtUsername->SetText(strings::ToShortner(userProfile.UName.value_or(""), 16));
  SetUserCoins(userProfile.Coins);
}

void LobbyController::SetProfilePicture() {
  // No picture is set or fetched while the image is hidden, itself or through a parent.
  if (ImgProfilePic == nullptr || !ImgProfilePic->ActiveInHierarchy()) return;
  auto stored = shell::PreferenceManager::GetUserProfile();
  // The stored profile wins over the copy in memory; the copy is used only when the store gives
  // none.
  const std::string value = stored && *stored ? (*stored)->PPic.value_or("") : userProfile.PPic.value_or("");
  const ProfilePicture picture = ProfilePictureOf(value);
  if (picture.built_in) {
    ImgProfilePic->SetSprite(picture.source);
  } else if (auto* services = shell::ApplicationManager::Instance) {
    // A picture that is not built in is handed to the application services with its target image;
    // without those services the old picture stays.
    services->GetImageFromURL(picture.source, ImgProfilePic);
  }
}

void LobbyController::SetUserCoins(double coins) { TxtCoins->SetText(CoinsText(coins)); }

void LobbyController::RefreshProfileFromServer() {
  // A guest and offline play have no server profile to read, so they keep the stored one.
  if (!IsRegisteredOnline()) return;
  auto* rpc = network::RpcController::Instance;
  if (rpc == nullptr) return;
  std::weak_ptr<bool> alive = alive_;
  // The record in the reply is ignored: InitProfile() reads the stored profile again and refreshes
  // the name, picture and coins from it.
  rpc->GetUserData(userProfile.UserId, [this, alive](const records::UserProfileModel&) {
    if (alive.lock() && *alive.lock()) InitProfile();
  });
}

// ---- counts, notice, gifts, banners --------------------------------------------------------

void LobbyController::UpdateOnlineCount() {
  // Offline play asks the server nothing.
  if (IsOffline()) return;
  if (auto* rpc = network::RpcController::Instance) rpc->GetOnlinePlayers();
}

void LobbyController::UpdatedOnlinePlayers(const records::OnlinePlayers& players) {
  // The server's counts as they came, in words that follow a change of language.
  shell::SetTr(*TxtClassicOnlinePlayers, "lobby.players", players.Classic.value_or("0"));
  // A count missing from the answer reads "0", while "-" means that no answer has come yet.
  shell::SetTr(*TxtOneGotiOnlinePlayers, "lobby.players", players.OneGoti.value_or("0"));
}

void LobbyController::GetNoticeData() {
  auto* rpc = network::RpcController::Instance;
  if (rpc == nullptr) return;
  std::weak_ptr<bool> alive = alive_;
  rpc->GetNoticeData({}, [this, alive](const records::NoticeModel& notice) {
    // The lock and the flag are both tested: the first fails once the lobby's memory is gone, the
    // second while it is being destroyed.
    if (auto a = alive.lock(); a && *a) OnResponseNoticeData(notice);
  });
}

void LobbyController::OnResponseNoticeData(const records::NoticeModel& notice) {
  // Answers are shown only while a notice is wanted; after a login or a button press the flag is
  // up, otherwise the answer is dropped.
  if (!shell::Constant::IsShowNotice) return;
  const bool asked = notice_asked_;
  // One press covers one answer, so the request is forgotten as soon as it has been read.
  notice_asked_ = false;
  // A message of blanks only counts as no notice.
  const std::string text = strings::Trim(notice.Msg.value_or(""));
  // After a login the notice shows only when there is one; the button shows it either way.
  if (text.empty() && !asked) {
    shell::Constant::IsShowNotice = false;
    return;
  }
  // The cast gives null both when there is no such screen and when it is of another type; the
  // plain info dialog then takes its place.
  auto* page = dynamic_cast<announcements::NoticeDialogController*>(screens_.Get("Notice"));
  if (page != nullptr) return page->InitDialog(shell::Tr("lobby.notice_title"), notice.Msg.value_or(""));
  auto* dialogs = shell::ApplicationDialogManager::Instance;
  if (dialogs == nullptr) return;
  // Lowered before the dialog opens, so a later answer nobody asked for does not bring up a second
  // one.
  shell::Constant::IsShowNotice = false;
  dialogs->ShowInfoDialog(shell::Tr("lobby.notice_title"), text.empty() ? shell::Tr("info.no_notice") : text,
                          shell::Tr("lobby.ok"), nullptr);
}

void LobbyController::GetGiftList() {
  // Gifts are paid out through the wallet: a server without it would refuse with a toast at
  // every showing of the lobby.
  if (!StoredContact().IsWithdrawVisible) return;
  if (auto* rpc = network::RpcController::Instance) rpc->GetGiftList({});
}

void LobbyController::ShowBannerDialog() {
  if (!userProfile.IsProfileLock) return;
  auto banners = shell::PreferenceManager::GetBannerData();
  // Unreadable banner data and an empty list are treated alike: nothing opens.
  if (!banners || banners->empty()) return;
  // Opened by itself: a banner screen still to come is skipped without a word.
  screens_.Open("Banner", false);
}

// ---- the guest question and logout ---------------------------------------------------------

bool LobbyController::IsGuestUser() {
  // Only Registered passes. For everyone else the result is true even when there is no dialog
  // manager to ask the question.
  if (userProfile.userType == records::UserType::Registered) return false;
  if (auto* dialogs = shell::ApplicationDialogManager::Instance) {
    // The dialog's answer may come after the lobby has gone, so the callback holds the application
    // context and not this.
    app::AppContext* app = &app_;
    dialogs->ShowConfirmationDialog(
        shell::Tr("lobby.guest_title"), shell::Tr("lobby.guest_message"), shell::Tr("lobby.yes"),
        shell::Tr("lobby.no"),
        [app] {
          if (app->load_scene && !app->load_scene(account::kLoginScene)) log::Warn("lobby: no login scene");
        },
        [] {}, shell::TextAlignment{});
  }
  return true;
}

void LobbyController::Logout() {
  PlayClick();
  // The Google sign-out is optional and is skipped where the platform supplies none.
  if (app_.sign_out_google) app_.sign_out_google();
  // The stored login is removed before the login scene loads. A failure is only logged, and the
  // player is still taken to the login scene.
  if (auto forgot = shell::PreferenceManager::ResetUserProfile(); !forgot)
    log::Warn("lobby: the stored login was not removed: {}", forgot.error().message);
  if (!app_.load_scene || !app_.load_scene(account::kLoginScene)) log::Warn("lobby: the login screen is not there");
}

// ---- helpers -------------------------------------------------------------------------------

bool LobbyController::HasInternet() const {
  // Without a device service there is nothing to ask, and the internet counts as reachable.
  return app_.platform.device == nullptr || app_.platform.device->InternetReachable();
}

bool LobbyController::IsOffline() {
  auto* server = network::ServerManager::Instance;
  // Either side is enough: the application's own mode or that of the connection.
  return shell::ApplicationManager::IsOfflineMode() || (server != nullptr && server->IsOfflineMode());
}

bool LobbyController::IsRegisteredOnline() const {
  return userProfile.userType == records::UserType::Registered && !IsOffline();
}

void LobbyController::PlayClick() {
  // Without an audio manager the press is silent and its action still runs.
  if (auto* audio = shell::AudioManager::Instance()) audio->Play(shell::AUDIO::BUTTON_CLICK);
}

void LobbyController::Toast(const std::string& text) {
  // The message is dropped when there is no dialog manager, so callers need no check of their own.
  if (auto* dialogs = shell::ApplicationDialogManager::Instance) dialogs->ShowToast(text);
}

}  // namespace ludo::lobby
