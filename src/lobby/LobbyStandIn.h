#pragma once
// The "_Lobby" scene for now: the logged-in player's picture, name and coins from the stored
// profile, the PIN change and the country picker, and a Logout button. The full lobby (with its
// settings screen, where these two live) takes its place later.
#include <memory>
#include <string>

#include "account/AccountServices.h"
#include "account/ChangePasswordDialogController.h"
#include "account/country/CountryPicker.h"

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "platform/AppExtensions.h"
#include "records/UserRecords.h"

namespace ludo::lobby {

class LobbyStandIn {
 public:
  static constexpr const char* kLayout = "lobby/LobbyStandIn";

  LobbyStandIn(engine::Scene& scene, app::AppContext& app);

  // A stored picture of six characters or fewer names a built-in one; a longer one is a web
  // address, shown as the default picture here.
  static std::string PicturePath(const std::string& stored);
  // "1,250" for whole coins, "1,250.50" otherwise.
  static std::string CoinsText(double coins);

  engine::Image* ImgProfilePic;
  engine::Text* TxtUserName;
  engine::Text* TxtCoins;
  engine::Button* BtnLogout;
  engine::Button* BtnChangePin;
  engine::Button* BtnCountry;

 private:
  void Show(const records::UserProfileModel& profile);
  void Logout();
  void ChangePin();

  app::AppContext& app_;
  engine::Scene& scene_;
  account::AccountServices account_;
  account::ChangePasswordDialogController* change_pin_ = nullptr;  // made on first use, owned by the scene
  std::unique_ptr<account::CountryPicker> country_;
  engine::Subscription logout_, change_pin_click_, country_click_;
};

}  // namespace ludo::lobby
