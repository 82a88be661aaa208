// LGameController: the even-odd power-up and automatic rolling on an online table. The power-up is
// bought for a number of uses; in one's own turn, before the roll, the player asks for an even or
// an odd value and the server changes the turn's value. Auto-roll lets the server roll at once.
#include <string>

#include "base/Log.h"
#include "shell/PreferenceManager.h"
#include "shell/localization/Tr.h"
#include "table/LGameController.h"
#include "table/online/LEventController.h"

namespace ludo::table {
namespace {

constexpr std::string_view kName = "LGameController";

}  // namespace

void LGameController::BindEvenOdd() {
  if (!presentation_) return;
  presentation_->SetEvenOddHandlers([this] { EnableEvenOddOption(); }, [this] { SetEvenOdd(); });
}

void LGameController::ShowEvenOddPanel() {
  if (presentation_ && table_.IsEvenOddEnable) presentation_->SetEvenOddPanelActive(true);
}

void LGameController::OnMyPlayerDataEvenOdd(const records::LPlayerData& mine) {
  if (mine.state != records::PlayerState::ACTIVE) return;
  ShowEvenOddPanel();
  SetEvenOddStatus(mine.EOCount);
}

void LGameController::OnTurnEvenOdd(bool mine) {
  evenOddAsked_ = false;
  SetActiveEvenOddPabel(false);
  if (mine) SetActiveEvenOddPabel(true);
}

void LGameController::SetEvenOddStatus(int count) {
  EvenOddCount_ = count;
  if (presentation_) presentation_->SetEvenOddCount(count);
  SetActiveEvenOddPabel(count > 0);
}

void LGameController::SetActiveEvenOddPabel(bool value) {
  if (!presentation_) return;
  if (value) {
    // Asking makes sense only before the player's own roll, and once a turn; with auto-roll on
    // the server rolls at once.
    if (EvenOddCount_ <= 0 || !awaitingLocalRoll_ || evenOddAsked_ || AutoRollOn()) return;
    presentation_->SetEvenOddTogglesInteractable(true);
    return;
  }
  // Unusable first, so switching off sends nothing.
  presentation_->SetEvenOddTogglesInteractable(false);
  presentation_->SwitchEvenOddTogglesOff();
}

void LGameController::EnableEvenOddOption() {
  LPlayerController* me = GetMePlayer();
  if (!me || EvenOddCount_ != 0) return;
  auto toast = [this](const std::string& text) {
    if (online_.toast) online_.toast(text);
  };
  if (!me->IsCanBuyEvenOdd()) {
    toast(shell::Tr("evenodd.out_of_powerups"));
    return;
  }
  // The coins as stored now: a purchase elsewhere may have changed them since the table began.
  auto profile = shell::PreferenceManager::GetUserProfile();
  const double coins = profile && *profile ? (*profile)->Coins : 0;
  if (coins < table_.EvenOddCost) {
    toast(shell::Tr("evenodd.insufficient_coins"));
    return;
  }
  if (!presentation_) return;
  std::weak_ptr<bool> alive = alive_;
  const int cost = table_.EvenOddCost;
  presentation_->ConfirmEvenOddPurchase(shell::Tr("evenodd.shop_title"),
                                        shell::Tr("evenodd.shop_message", cost, table_.EvenOddCount),
                                        shell::Tr("evenodd.subscribe"), shell::Tr("evenodd.cancel"),
                                        [this, alive, cost] {
                                          if (!alive.expired() && events_) events_->PurchasesEvenOdd(cost);
                                        });
}

void LGameController::SetEvenOdd() {
  if (!presentation_ || !presentation_->EvenOddTogglesInteractable()) return;
  const records::NumberChoice choice = presentation_->EvenOn()  ? records::NumberChoice::EVEN
                                       : presentation_->OddOn() ? records::NumberChoice::ODD
                                                                : records::NumberChoice::ALL;
  if (events_) events_->SetEvenOdd(choice);
  if (choice == records::NumberChoice::ALL) return;
  // One choice a turn: the toggles keep showing it until the roll.
  evenOddAsked_ = true;
  presentation_->SetEvenOddTogglesInteractable(false);
}

void LGameController::UpdateEvenOdd(const records::EvenOddDataModel& data, bool purchased) {
  log::Info("{}::UpdateEvenOdd::{}::{}::{}", kName, data.UserId.value_or(""), data.EOCount, purchased);
  LPlayerController* seat = GetPlayer(data.UserId.value_or(""));
  if (!seat) return;
  if (purchased) {
    seat->SetIsCanBuyEvenOdd(data.IsCanBuyEO);
    seat->SetCoins(data.Coins);
  }
  // Only the local player's own uses and coins are shown and stored here.
  if (!seat->IsMine()) return;
  if (purchased) {
    shell::ProfileUpdate update;
    update.Coins = std::to_string(data.Coins);
    if (auto stored = shell::PreferenceManager::UpdateUserProfile(update); !stored)
      log::Warn("{}::UpdateEvenOdd::the coins were not stored: {}", kName, stored.error().message);
    if (online_.toast) online_.toast(shell::Tr("evenodd.subscribed"));
  }
  SetEvenOddStatus(data.EOCount);
}

void LGameController::OnAutoRollChanged(bool on) {
  if (events_) events_->SetAutoDiceRoll(on);
  LPlayerController* me = GetMePlayer();
  if (!me) return;
  if (on) {
    me->diceController().SetIsInteractable(false);
    me->handIcon().SetActive(false);
    SetActiveEvenOddPabel(false);
  } else if (awaitingLocalRoll_ && !me->diceController().IsRolling()) {
    // Switched off in the middle of the player's own turn: the die is theirs to tap again.
    me->diceController().SetIsInteractable(true);
    me->handIcon().SetActive(true);
    SetActiveEvenOddPabel(true);
  }
}

}  // namespace ludo::table
