#pragma once
// The "_Lobby" scene's home screen: the player's name, picture and coins, the online counts, the
// daily reminder badges, the five ways to play and the bar of everything else. While shown it
// keeps the connection alive: it reconnects when the app returns to the foreground, when the
// internet comes back and when the connection comes back, and reads the profile again after.
// Every other lobby screen opens by name (LobbyScreens), the settings too.
#include <memory>
#include <string>
#include <vector>

#include "account/AccountServices.h"
#include "engine/Button.h"
#include "engine/Event.h"
#include "engine/Image.h"
#include "engine/Scheduler.h"
#include "engine/Text.h"
#include "lobby/LobbyGiftButton.h"
#include "lobby/LobbyRules.h"
#include "lobby/announcements/News.h"
#include "lobby/LobbyScreens.h"
#include "platform/AppExtensions.h"
#include "records/LobbyRecords.h"
#include "records/UserRecords.h"

namespace ludo::lobby {

class LobbyController {
 public:
  static constexpr const char* kLayout = "lobby/Lobby";

  // Throws when the layout or one of its parts is missing. Shows the lobby at once.
  LobbyController(engine::Scene& scene, app::AppContext& app);
  ~LobbyController();
  LobbyController(const LobbyController&) = delete;
  LobbyController& operator=(const LobbyController&) = delete;

  // The lobby of the scene shown now, if any.
  static LobbyController* Current();

  // Each time the lobby becomes visible, and when it goes.
  void Show();
  void Hide();

  void InitProfile();
  void SetProfilePicture();
  void SetUserCoins(double coins);
  void UpdateOnlineCount();
  void UpdatedOnlinePlayers(const records::OnlinePlayers& players);
  void GetNoticeData();
  void OnResponseNoticeData(const records::NoticeModel& notice);
  void GetGiftList();
  void ShowBannerDialog();
  void AnimateNotificationIcon();
  // False for a registered player; a guest is asked to log in, and true comes back.
  bool IsGuestUser();
  void OnReconnectUser();
  void OnReconnectedToServer();
  void Logout();

  LobbyScreens& Screens() { return screens_; }
  announcements::News& Headlines() { return *news_; }

  engine::Text* TxtUsername;
  engine::Image* ImgProfilePic;
  engine::Text* TxtCoins;
  engine::Text* TxtClassicOnlinePlayers;
  engine::Text* TxtOneGotiOnlinePlayers;
  engine::Node* NoticeNotificationCounter;
  engine::Node* LeaderboardNotificationCounter;
  engine::Button* BtnProfile;
  engine::Button* BtnWhatsapp;
  engine::Button* BtnPlayOnlineGame;
  engine::Button* BtnPlayOneGoti;
  engine::Button* BtnPlayVsComputerGame;
  engine::Button* BtnPlayPrivateGame;
  engine::Button* BtnPlayOfflineGame;
  engine::Button* BtnShare;
  engine::Button* BtnLike;
  engine::Button* BtnLeaderboard;
  engine::Button* BtnSettings;
  engine::Button* BtnAddCoin;
  engine::Button* BtnNotice;
  engine::Button* BtnWithdrawHistory;
  engine::Button* BtnWithdrawAmount;
  engine::Node* BottomBar;
  engine::Node* NewsStrip;

 private:
  void ShowBadges();
  void SubscribeEvents();
  void AttachButtons();
  void ApplyFeatureSwitches();
  void SpreadBottomBar();
  void OnInternetChanged(bool connected);
  void RefreshProfileFromServer();
  void ConnectStoredUser(bool then_refresh);
  void TakePushToken();

  // Button actions.
  void OpenOnline(const std::string& screen);
  void Share();
  void OpenSettings();
  void OpenSupport();
  void OpenLike();
  void OpenProfile();

  bool HasInternet() const;
  // Offline play, as the application or the connection knows it (the login screen's choice
  // reaches the connection).
  static bool IsOffline();
  bool IsRegisteredOnline() const;
  static void PlayClick();
  static void Toast(const std::string& text);

  app::AppContext& app_;
  engine::Scene& scene_;
  engine::Node* root_ = nullptr;
  records::UserProfileModel userProfile;
  LobbyScreens screens_;
  std::unique_ptr<announcements::News> news_;
  // The notice button was pressed: its answer shows even when there is no notice.
  bool notice_asked_ = false;
  engine::Invoker invoker_;
  std::unique_ptr<LobbyGiftButton> gift_button_;
  std::vector<engine::Subscription> events_;
  std::vector<engine::Subscription> buttons_;
  bool shown_ = false;
  // Callbacks of the connection outlive nothing: they check this first.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ludo::lobby
