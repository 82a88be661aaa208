#pragma once
// The "_Lobby" scene for now: the logged-in player's picture, name and coins from the stored
// profile, and a Logout button. The full lobby takes its place later.
#include <string>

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

 private:
  void Show(const records::UserProfileModel& profile);
  void Logout();

  app::AppContext& app_;
  engine::Subscription logout_;
};

}  // namespace ludo::lobby
