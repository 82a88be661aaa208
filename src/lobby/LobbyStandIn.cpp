/*
 * Builds a screen from its layout in the constructor, which throws when the layouts are missing or
 * the layout does not load, so a constructed object has its nodes bound. The constructor then
 * reads the stored profile once, passes it to Show, and subscribes the button handlers. The two
 * account dialogs are created on first use and kept for later clicks. Logout clears the stored
 * profile before it asks for the login scene. The registration at the end ties the class to its
 * scene name.
 */
#include "lobby/LobbyStandIn.h"

#include <fmt/format.h>

#include <cmath>
#include <stdexcept>

#include "account/LoginScene.h"
#include "base/Log.h"
#include "base/Strings.h"
#include "engine/Binder.h"
#include "engine/LayoutLoader.h"
#include "engine/SceneManager.h"
#include "platform/Platform.h"
#include "shell/PreferenceManager.h"
#include "shell/audio/AudioManager.h"

namespace ludo::lobby {

namespace {

// Groups of three digits: "1250" -> "1,250".
std::string Grouped(long long whole) {
  // The sign is set aside so that only digits are counted. A comma goes in where the digits still
  // to come are a multiple of three: for "1250" that is at i = 1, with three left. The i > 0 test
  // keeps "125" from becoming ",125".
  const std::string digits = std::to_string(whole < 0 ? -whole : whole);
  std::string out = whole < 0 ? "-" : "";
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

}  // namespace

LobbyStandIn::LobbyStandIn(engine::Scene& scene, app::AppContext& app)
    : app_(app), scene_(scene), account_(account::ForApp(app)) {
  if (app.layouts == nullptr) throw std::logic_error("the lobby needs layouts");
  auto root = app.layouts->Load(kLayout);
  if (!root) throw std::runtime_error("cannot load the lobby layout: " + root.error().message);
  engine::Node& node = *scene.Root(engine::Layer::Screen).AddChild(std::move(root.value()));
  engine::Binder bind(node, kLayout);
  ImgProfilePic = bind.Bind<engine::Image>("ImgProfilePic");
  TxtUserName = bind.Bind<engine::Text>("TxtUserName");
  TxtCoins = bind.Bind<engine::Text>("TxtCoins");
  BtnLogout = bind.Bind<engine::Button>("BtnLogout");
  BtnChangePin = bind.Bind<engine::Button>("BtnChangePin");
  BtnCountry = bind.Bind<engine::Button>("BtnCountry");

  auto profile = shell::PreferenceManager::GetUserProfile();
  if (!profile) log::Warn("lobby: the stored profile is unreadable: {}", profile.error().message);
  // An unreadable profile and an absent one both fall back to a default model, so the screen still
  // opens; only the unreadable one is logged.
  Show(profile && *profile ? **profile : records::UserProfileModel{});
  logout_ = BtnLogout->OnClick.Subscribe([this] { Logout(); });
  change_pin_click_ = BtnChangePin->OnClick.Subscribe([this] { ChangePin(); });
  country_click_ = BtnCountry->OnClick.Subscribe([this] {
    if (auto* audio = shell::AudioManager::Instance()) audio->Play(shell::AUDIO::BUTTON_CLICK);
    // The picker needs both the loop and the layouts. Without either, the click makes its sound
    // and opens nothing.
    if (!country_ && app_.main_loop != nullptr && app_.layouts != nullptr)
      country_ = std::make_unique<account::CountryPicker>(*app_.main_loop, *app_.layouts);
    if (country_) country_->Open();
  });
}

void LobbyStandIn::ChangePin() {
  if (auto* audio = shell::AudioManager::Instance()) audio->Play(shell::AUDIO::BUTTON_CLICK);
  // The scene owns the dialog and this class keeps a plain pointer, so later clicks reuse the same
  // one through InitDialog.
  if (change_pin_ == nullptr && app_.layouts != nullptr) {
    change_pin_ = &scene_.Make<account::ChangePasswordDialogController>(
        account::LoadAccountLayout(*app_.layouts, "ChangePasswordDialog"), scene_.Root(engine::Layer::Modal), account_);
  }
  if (change_pin_ != nullptr) change_pin_->InitDialog(false);
}

std::string LobbyStandIn::PicturePath(const std::string& stored) {
  const std::string name = strings::Trim(stored);
  // The length is checked after trimming: " 12 " gives "Default/User/12", while a blank or a
  // seven-character value gives "Default/User/1".
  if (name.empty() || name.size() > 6) return "Default/User/1";
  return "Default/User/" + name;
}

std::string LobbyStandIn::CoinsText(double coins) {
  // Rounding to whole cents comes before the split, so a carry reaches the coins: 1250.5 becomes
  // 125050 cents, then 1250 and 50, shown as "1,250.50", while 0.999 becomes 100 cents and shows
  // as "1".
  const double cents = std::round(coins * 100);
  const auto whole = static_cast<long long>(cents / 100);
  const auto part = static_cast<long long>(std::fabs(cents - static_cast<double>(whole) * 100));
  if (part == 0) return Grouped(whole);
  return fmt::format("{}.{:02}", Grouped(whole), part);
}

void LobbyStandIn::Show(const records::UserProfileModel& profile) {
  ImgProfilePic->SetSprite(PicturePath(profile.PPic.value_or("")));
  TxtUserName->SetText(strings::ToShortner(profile.UName.value_or(""), 16));
  TxtCoins->SetText(CoinsText(profile.Coins));
  // A guest playing offline has no PIN and no profile on the server.
  const bool registered = profile.userType == records::UserType::Registered;
  BtnChangePin->SetActive(registered);
  BtnCountry->SetActive(registered);
}

void LobbyStandIn::Logout() {
  if (auto* audio = shell::AudioManager::Instance()) audio->Play(shell::AUDIO::BUTTON_CLICK);
  // A profile that cannot be removed is only logged, and the player still goes on to the login
  // screen.
  if (auto forgot = shell::PreferenceManager::ResetUserProfile(); !forgot)
    log::Warn("lobby: the stored login was not removed: {}", forgot.error().message);
  if (app_.sign_out_google) app_.sign_out_google();
  if (!app_.load_scene || !app_.load_scene("_Login")) log::Warn("lobby: the login screen is not there");
}

namespace {

const app::SceneRegistration kLobbyScene{
    "_Lobby", [](engine::Scene& scene, app::AppContext& app) { scene.Make<LobbyStandIn>(scene, app); }};

}  // namespace
}  // namespace ludo::lobby
