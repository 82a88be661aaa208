#pragma once
// The player's profile: picture, name, flag, coins, player id, statistics, the own referral code
// and the referrer's. A missing e-mail address or mobile number is entered here ("updateprofile"),
// and until both are stored the screen cannot be closed. From here the editor, the past wins of
// each kind, the wallet's screens and the referral share open.
#include <memory>
#include <string>

#include "account/country/CountryModel.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Text.h"
#include "lobby/options/GameDetailsDialogController.h"
#include "lobby/options/OptionsServices.h"
#include "lobby/options/SlideDialog.h"
#include "lobby/profile/ProfileModificationDialogController.h"
#include "records/UserRecords.h"

namespace ludo::lobby::profile {

class ProfileDialogController : public options::SlideDialog {
 public:
  static constexpr const char* kLayout = "lobby/profile/Profile";

  ProfileDialogController(engine::NodePtr root, engine::Node& parent, options::OptionsServices services);
  ~ProfileDialogController() override;

  void InitDialog() override;
  // Fills the screen from the stored profile.
  void FillProfile();

  engine::Button* BtnOff;
  engine::Button* BtnClose;
  engine::Image* ImgProfilePic;
  engine::Image* ImgFlag;
  engine::Text* TxtUsername;
  engine::Text* TxtCoins;
  engine::Text* TxtAvailableBalance;
  engine::Text* TxtCurrentCoinBalance;
  engine::Text* TxtTotalEarnings;
  engine::Text* TxtPlayerId;
  engine::Text* TxtGamesWon;
  engine::Text* TxtWinRate;
  engine::Text* TxtTwoPlayersWin;
  engine::Text* TxtFourPlayersWin;
  engine::Text* TxtPrivateTableWins;
  engine::Text* TxtReferralCode;
  engine::Text* TxtReferredBy;
  engine::Text* TxtReferredByLabel;
  engine::InputField* InputFieldEmail;
  engine::InputField* InputFieldMobile;
  engine::InputField* InputFieldReferralCode;
  engine::Button* BtnEditProfile;
  engine::Button* BtnShare;
  engine::Button* BtnUpdate;
  engine::Button* BtnCurrentCoinBalance;
  engine::Button* BtnWithdrawalHistory;
  engine::Button* BtnWithdrawHistory;
  engine::Button* BtnWithdrawAmount;
  engine::Button* BtnTwoPlayersWin;
  engine::Button* BtnFourPlayersWin;
  engine::Button* BtnPrivateTableWins;

  // Built on first use, under the same parent.
  ProfileModificationDialogController& Editor();
  options::GameDetailsDialogController& GameDetails();
  // Whether the two close buttons respond (both the e-mail address and the mobile number stored).
  bool Closable() const { return closable_; }

 protected:
  void AttachHandlers(std::vector<engine::Subscription>& handlers) override;
  void OnBack() override;

 private:
  void CheckEmail(const std::string& text);
  void Update();
  void Share();
  void OpenHistory(bool close_first);
  void ShowPicture(const std::string& stored);
  void OpenScreen(const std::string& name) const;

  engine::Node& parent_;
  options::OptionsServices services_;
  account::CountryList countries_;
  std::unique_ptr<ProfileModificationDialogController> editor_;
  std::unique_ptr<options::GameDetailsDialogController> details_;
  bool closable_ = true;
};

}  // namespace ludo::lobby::profile
