/*
 * Shows the stored profile and lets the player add missing contact details. FillProfile reads the
 * stored record afresh and redraws the fields; it runs when the handlers are attached and again on
 * the two profile update events, so a server reply reaches the screen through the store. The same
 * pass sets closable_, which governs both close buttons and the back key. The editor and the game
 * details are dialogs of their own, built on first use and then kept.
 */
#include "lobby/profile/ProfileDialogController.h"

#include "base/Log.h"
#include "lobby/LobbyRules.h"
#include "lobby/profile/ProfileRules.h"
#include "network/RpcController.h"
#include "shell/PreferenceManager.h"
#include "shell/app/Validators.h"
#include "shell/localization/Tr.h"

namespace ludo::lobby::profile {
namespace {

// The name players know the game by, when the server names none.
constexpr const char* kBrandName = "Ludo Vemba";

// A failed read is logged and a missing profile is not; both give a default record, so the screen
// can still be filled.
records::UserProfileModel StoredProfile() {
  auto profile = shell::PreferenceManager::GetUserProfile();
  if (!profile) log::Warn("profile: the stored profile is unreadable: {}", profile.error().message);
  return profile && *profile ? **profile : records::UserProfileModel{};
}

// An unreadable record quietly gives a default one, so callers need no error path of their own.
records::ContactModel StoredContact() {
  auto contact = shell::PreferenceManager::GetContactUsData();
  return contact ? *contact : records::ContactModel{};
}

}  // namespace

// The base class reads services.common.input before services is moved into services_, which
// happens last. The parent is kept by reference for the dialogs opened from here, so it must
// outlive this controller.
ProfileDialogController::ProfileDialogController(engine::NodePtr root, engine::Node& parent,
                                                 options::OptionsServices services)
    : SlideDialog(std::move(root), parent, services.common.input),
      BtnOff(Bind().Bind<engine::Button>("BtnOff")),
      BtnClose(Bind().Bind<engine::Button>("BtnClose")),
      ImgProfilePic(Bind().Bind<engine::Image>("ImgProfilePic")),
      ImgFlag(Bind().Bind<engine::Image>("ImgFlag")),
      TxtUsername(Bind().Bind<engine::Text>("TxtUsername")),
      TxtCoins(Bind().Bind<engine::Text>("TxtCoins")),
      TxtAvailableBalance(Bind().Bind<engine::Text>("TxtAvailableBalance")),
      TxtCurrentCoinBalance(Bind().Bind<engine::Text>("TxtCurrentCoinBalance")),
      TxtTotalEarnings(Bind().Bind<engine::Text>("TxtTotalEarnings")),
      TxtPlayerId(Bind().Bind<engine::Text>("TxtPlayerId")),
      TxtGamesWon(Bind().Bind<engine::Text>("TxtGamesWon")),
      TxtWinRate(Bind().Bind<engine::Text>("TxtWinRate")),
      TxtTwoPlayersWin(Bind().Bind<engine::Text>("TxtTwoPlayersWin")),
      TxtFourPlayersWin(Bind().Bind<engine::Text>("TxtFourPlayersWin")),
      TxtPrivateTableWins(Bind().Bind<engine::Text>("TxtPrivateTableWins")),
      TxtReferralCode(Bind().Bind<engine::Text>("TxtReferralCode")),
      TxtReferredBy(Bind().Bind<engine::Text>("TxtReferredBy")),
      TxtReferredByLabel(Bind().Bind<engine::Text>("TxtReferredByLabel")),
      InputFieldEmail(Bind().Bind<engine::InputField>("InputFieldEmail")),
      InputFieldMobile(Bind().Bind<engine::InputField>("InputFieldMobile")),
      InputFieldReferralCode(Bind().Bind<engine::InputField>("InputFieldReferralCode")),
      BtnEditProfile(Bind().Bind<engine::Button>("BtnEditProfile")),
      BtnShare(Bind().Bind<engine::Button>("BtnShare")),
      BtnUpdate(Bind().Bind<engine::Button>("BtnUpdate")),
      BtnCurrentCoinBalance(Bind().Bind<engine::Button>("BtnCurrentCoinBalance")),
      BtnWithdrawalHistory(Bind().Bind<engine::Button>("BtnWithdrawalHistory")),
      BtnWithdrawHistory(Bind().Bind<engine::Button>("BtnWithdrawHistory")),
      BtnWithdrawAmount(Bind().Bind<engine::Button>("BtnWithdrawAmount")),
      BtnTwoPlayersWin(Bind().Bind<engine::Button>("BtnTwoPlayersWin")),
      BtnFourPlayersWin(Bind().Bind<engine::Button>("BtnFourPlayersWin")),
      BtnPrivateTableWins(Bind().Bind<engine::Button>("BtnPrivateTableWins")),
      parent_(parent),
      services_(std::move(services)) {}

ProfileDialogController::~ProfileDialogController() = default;

void ProfileDialogController::InitDialog() {
  // Read once and kept for later openings. A failed read leaves the list empty, so the next
  // opening tries again. It comes before Open because filling the profile needs the list for the
  // flag.
  if (countries_.empty()) {
    auto list = account::LoadCountryList();
    if (list) countries_ = std::move(*list);
    else log::Warn("profile: {}", list.error().message);
  }
  Open();
}

void ProfileDialogController::FillProfile() {
  const records::UserProfileModel p = StoredProfile();
  const std::string email = p.Email.value_or(""), mobile = p.MobNo.value_or("");
  // A locked referral shows the stored code and cannot be edited. Otherwise the text is left
  // untouched, so a code being typed survives a refill.
  if (p.isReferralLocked) {
    InputFieldReferralCode->SetTextWithoutNotify(p.ReferBy.value_or(""));
    InputFieldReferralCode->SetInteractable(false);
  } else {
    InputFieldReferralCode->SetInteractable(true);
  }
  // The screen may be closed only when both contact details are stored. With an e-mail address but
  // no mobile number, the close buttons are disabled, Update is shown and only the mobile field
  // can be edited.
  closable_ = !email.empty() && !mobile.empty();
  BtnOff->SetInteractable(closable_);
  BtnClose->SetInteractable(closable_);
  BtnUpdate->SetActive(!closable_);
  // A detail that is already stored is locked; only a missing one can be typed in.
  InputFieldEmail->SetInteractable(email.empty());
  InputFieldMobile->SetInteractable(mobile.empty());
  InputFieldEmail->SetTextWithoutNotify(email);
  InputFieldMobile->SetTextWithoutNotify(mobile);

  const std::string coins = CoinsText(p.Coins);
  shell::SetTr(*TxtAvailableBalance, "profile.available_balance", coins);
  TxtUsername->SetText(p.UName.value_or(""));
  // U+20B9 is the rupee sign. The same figure appears without it in the two balance texts.
  TxtCoins->SetText("\u20B9" + coins);
  TxtReferralCode->SetText(p.ReferralCode.value_or(""));
  // Missing figures are shown as 0, here and below, while missing names, codes and ids are shown
  // as empty text.
  TxtTotalEarnings->SetText(p.Earnings.value_or("0"));
  TxtCurrentCoinBalance->SetText(coins);
  TxtPlayerId->SetText(p.UserId.value_or(""));
  TxtGamesWon->SetText(p.GWon.value_or("0"));
  TxtWinRate->SetText(WinRateText(p.WinR.value_or("0")));
  TxtTwoPlayersWin->SetText(p.TwoPWin.value_or("0"));
  TxtFourPlayersWin->SetText(p.FourPWin.value_or("0"));
  TxtPrivateTableWins->SetText(p.PvtTblWin.value_or("0"));
  TxtReferredBy->SetText(p.ReferBy.value_or(""));
  // Nobody referred the player: no empty line for it.
  TxtReferredBy->SetActive(!p.ReferBy.value_or("").empty());
  TxtReferredByLabel->SetActive(!p.ReferBy.value_or("").empty());
  ShowPicture(p.PPic.value_or(""));
  ImgFlag->SetSprite(FlagFor(countries_, p.CountryId.value_or("")));

  // The wallet's buttons follow the server's switch, as the lobby's do.
  const bool wallet = StoredContact().IsWithdrawVisible;
  BtnWithdrawAmount->SetActive(wallet);
  BtnWithdrawHistory->SetActive(wallet);
  BtnWithdrawalHistory->SetActive(wallet);
}

void ProfileDialogController::ShowPicture(const std::string& stored) {
  const ProfilePicture picture = ProfilePictureOf(stored);
  // A built-in picture is set at once. Any other source goes to the show_picture hook, and without
  // that hook the image keeps what it showed before.
  if (picture.built_in) return ImgProfilePic->SetSprite(picture.source);
  if (services_.common.show_picture) services_.common.show_picture(picture.source, *ImgProfilePic);
}

void ProfileDialogController::AttachHandlers(std::vector<engine::Subscription>& handlers) {
  // Filled before any handler is subscribed, so the screen shows the stored profile without
  // waiting for an event.
  FillProfile();
  // The event carries no data, so the new profile must already be in the store when it is raised.
  handlers.push_back(network::RpcController::EventDelegateUpdateProfile.Subscribe([this] { FillProfile(); }));
  handlers.push_back(network::RpcController::EventDelegateEditProfile.Subscribe([this] { FillProfile(); }));
  // This event does bring its data: the picture is drawn from the address passed in, without
  // reading the store, and the screen then closes.
  handlers.push_back(network::RpcController::EventDelegateProfilePicUpdated.Subscribe([this](const std::string& url) {
    ShowPicture(url);
    HideDialog();
  }));
  // Holding handlers by reference is fine because this helper is used only during the call. The
  // stored handler owns just its action and the sound flag.
  auto on_click = [&handlers](engine::Button* button, std::function<void()> action, bool sound = true) {
    handlers.push_back(button->OnClick.Subscribe([action = std::move(action), sound] {
      if (sound) PlayClick();
      action();
    }));
  };
  on_click(BtnOff, [this] { HideDialog(); });
  on_click(BtnClose, [this] { HideDialog(); });
  on_click(BtnEditProfile, [this] { Editor().InitDialog(); });
  on_click(BtnUpdate, [this] { Update(); });
  on_click(BtnShare, [this] { Share(); });
  on_click(BtnCurrentCoinBalance, [this] {
    HideDialog();
    OpenScreen("TransactionHistory");
  });
  // The two history buttons differ: this one makes no click sound and closes the profile first,
  // while the next one clicks and leaves the profile open underneath.
  on_click(BtnWithdrawalHistory, [this] { OpenHistory(true); }, false);
  on_click(BtnWithdrawHistory, [this] { OpenHistory(false); });
  on_click(BtnWithdrawAmount, [this] { OpenScreen("WithdrawAmount"); });
  on_click(BtnTwoPlayersWin, [this] { GameDetails().InitDialog(records::GameWinType::TWO_PLAYER); });
  on_click(BtnFourPlayersWin, [this] { GameDetails().InitDialog(records::GameWinType::FOUR_PLAYER); });
  on_click(BtnPrivateTableWins, [this] { GameDetails().InitDialog(records::GameWinType::PRIVATE); });
  handlers.push_back(InputFieldEmail->OnEndEdit.Subscribe([this](const std::string& text) { CheckEmail(text); }));
}

// closable_ dates from the last FillProfile, so the key starts to work once a refill has found
// both details.
void ProfileDialogController::OnBack() {
  // The back key is a close button too: it waits for the e-mail address and the mobile number.
  if (!closable_) return;
  PlayClick();
  HideDialog();
}

void ProfileDialogController::CheckEmail(const std::string& text) {
  // Leaving the field empty is not a mistake: the update asks for it.
  if (text.empty() || shell::Validators::IsValidEmail(text)) return;
  services_.Toast(shell::Tr("profile.invalid_email"));
  // The rejected text is removed, so Update meets an empty field and asks for the address. The
  // refusals handled there are a missing detail and a bad mobile number, with none for a badly
  // formed address.
  InputFieldEmail->SetTextWithoutNotify("");
}

void ProfileDialogController::Update() {
  const std::string email = InputFieldEmail->Value(), mobile = InputFieldMobile->Value();
  // Both refusals return before a request is built, so the player's entries stay in the fields to
  // be corrected.
  switch (CheckUpdate(email, mobile)) {
    case UpdateRefusal::Missing:
      return services_.Toast(shell::Tr("profile.contact_mandatory"));
    case UpdateRefusal::BadMobile:
      return services_.Toast(shell::Tr("profile.invalid_mobile"));
    case UpdateRefusal::None:
      break;
  }
  auto* rpc = services_.common.rpc;
  if (rpc == nullptr) return;
  records::UpdateProfileModel request;
  request.UserId = StoredProfile().UserId;
  request.Email = email;
  request.MobNo = mobile;
  // Sent as it stands in the field, empty included. For a locked referral that is the stored
  // ReferBy.
  request.ReferralCode = InputFieldReferralCode->Value();
  // No callback is passed. The result comes back through EventDelegateUpdateProfile, whose refill
  // can then enable the close buttons.
  rpc->UpdateProfile(request);
}

void ProfileDialogController::Share() {
  if (!services_.HasInternet()) return services_.Toast(shell::Tr("connection.check_internet"));
  std::string brand = StoredContact().BrandName.value_or("");
  // A missing brand name and an empty one are treated alike.
  if (brand.empty()) brand = kBrandName;
  const ReferralShare share = ReferralShareFor(brand, StoredProfile().ReferralCode.value_or(""));
  // A missing share hook and one that reports failure lead to the same toast. The hook gets a
  // single text: the subject, a blank line, then the message.
  if (!services_.share || !services_.share(share.subject + "\n\n" + share.text, ""))
    services_.Toast(shell::Tr("dialogs.share_unavailable"));
}

void ProfileDialogController::OpenScreen(const std::string& name) const {
  // Without the hook nothing opens and no message is shown.
  if (services_.open_screen) services_.open_screen(name);
}

void ProfileDialogController::OpenHistory(bool close_first) {
  // Checked before anything closes, so after the toast the player is still on the screen where the
  // number can be added.
  if (StoredProfile().MobNo.value_or("").empty()) return services_.Toast(shell::Tr("profile.add_mobile_first"));
  if (close_first) HideDialog();
  OpenScreen("TransactionHistory");
}

// The layout is loaded only when the editor is first asked for; later calls return the same
// object. It belongs to this controller, so the reference is good only as long as the controller
// lives.
ProfileModificationDialogController& ProfileDialogController::Editor() {
  if (!editor_)
    editor_ = std::make_unique<ProfileModificationDialogController>(
        LoadScreenLayout(services_.layouts, ProfileModificationDialogController::kLayout), parent_,
        services_);
  return *editor_;
}

// Built and kept in the same way as the editor. The kind of win is passed to InitDialog at each
// opening, so one dialog serves all three win counters.
options::GameDetailsDialogController& ProfileDialogController::GameDetails() {
  if (!details_)
    details_ = std::make_unique<options::GameDetailsDialogController>(
        LoadScreenLayout(services_.layouts, options::GameDetailsDialogController::kLayout), parent_,
        services_);
  return *details_;
}

}  // namespace ludo::lobby::profile
