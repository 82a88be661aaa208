#pragma once
// The coin shop: the player's balance in its three pots, and the coin plans the server offers.
// Buying opens the plan's payment page in the in-app browser; the payment happens on the page,
// and when the page is closed the profile and the balance are asked for again, so the new coins
// show here and in the lobby.
#include <map>
#include <memory>
#include <vector>

#include "engine/Button.h"
#include "engine/ListView.h"
#include "engine/Text.h"
#include "lobby/settings/SettingsDialog.h"
#include "records/WalletRecords.h"
#include "wallet/WalletServices.h"
#include "wallet/shop/BrowserController.h"

namespace ludo::wallet {

class ShopDialogController : public lobby::settings::SettingsDialog {
 public:
  static constexpr const char* kLayout = "shop/ShopDialog";

  ShopDialogController(engine::NodePtr root, engine::Node& parent, WalletServices services,
                       std::unique_ptr<BrowserController> browser);
  ~ShopDialogController() override;

  void InitDialog() override;
  void HideDialog() { SettingsDialog::HideDialog(); }
  void OnPlans(std::vector<records::PlanModel> plans);
  void OnBalance(const records::UserCoinBalanceResModel& balance);
  // A row's buy button.
  void Buy(const records::PlanModel& plan);

  const std::vector<records::PlanModel>& Plans() const { return plans_; }
  BrowserController& Browser() { return *browser_; }

  engine::Button* BtnOff;
  engine::Button* BtnClose;
  engine::ListView* ContentShop;
  engine::Node& ItemShopTemplate;
  engine::Text* TxtNoPlans;
  engine::Text* TxtTotalAmount;
  engine::Text* TxtDepositAmount;
  engine::Text* TxtWinAmount;
  engine::Text* TxtBonusAmount;

 protected:
  void AttachHandlers(std::vector<engine::Subscription>& handlers) override;

 private:
  void AskForPlans();
  void AskForBalance();
  void PageClosed();
  void BindRow(engine::Node& row, int index);

  WalletServices services_;
  std::unique_ptr<BrowserController> browser_;
  std::vector<records::PlanModel> plans_;
  std::map<engine::Node*, int> row_index_;
  std::map<engine::Node*, engine::Subscription> row_clicks_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ludo::wallet
