/*
 * Shows the balance and a list of coin plans, both filled by server answers that come after the
 * screen was asked to open. Rows are bound by index, and a click looks its plan up at that moment,
 * so a reused row buys the plan it shows. A purchase hands the plan's page to the browser screen,
 * whose closing leads to a profile request and then a fresh balance request. Server callbacks hold
 * a weak reference to alive_ and do nothing once the screen is gone.
 */
#include "wallet/shop/ShopDialogController.h"

#include "base/Log.h"
#include "engine/Binder.h"
#include "lobby/settings/LocalGameStart.h"
#include "shell/PreferenceManager.h"
#include "shell/app/ApplicationManager.h"
#include "shell/localization/Tr.h"
#include "wallet/WalletMoney.h"

namespace ludo::wallet {

ShopDialogController::ShopDialogController(engine::NodePtr root, engine::Node& parent, WalletServices services,
                                           std::unique_ptr<BrowserController> browser)
    : SettingsDialog(std::move(root), parent, services),
      BtnOff(Bind().Bind<engine::Button>("BtnOff")),
      BtnClose(Bind().Bind<engine::Button>("BtnClose")),
      ContentShop(Bind().Bind<engine::ListView>("ContentShop")),
      ItemShopTemplate(Bind().BindTemplate<engine::Node>("ItemShop")),
      TxtNoPlans(Bind().Bind<engine::Text>("TxtNoPlans")),
      TxtTotalAmount(Bind().Bind<engine::Text>("TxtTotalAmount")),
      TxtDepositAmount(Bind().Bind<engine::Text>("TxtDepositAmount")),
      TxtWinAmount(Bind().Bind<engine::Text>("TxtWinAmount")),
      TxtBonusAmount(Bind().Bind<engine::Text>("TxtBonusAmount")),
      services_(std::move(services)),
      browser_(std::move(browser)) {
  SetAnimation(records::AnimationStyle::LeftSlide);
  ContentShop->SetRowTemplate(ItemShopTemplate.Name());
  ContentShop->SetRowHeight(ItemShopTemplate.SizeDelta().y);
  ContentShop->SetRowBinder([this](engine::Node& row, int index) { BindRow(row, index); });
  // Hidden until an answer arrives, so that a slow server is not shown as one without plans.
  TxtNoPlans->SetActive(false);
}

// alive_ is the last member declared and so the first destroyed: from then on a late answer finds
// its weak pointer expired.
ShopDialogController::~ShopDialogController() = default;

void ShopDialogController::InitDialog() {
  Open();
  AskForPlans();
  AskForBalance();
}

void ShopDialogController::AttachHandlers(std::vector<engine::Subscription>& handlers) {
  auto close = [this] {
    PlayClick();
    HideDialog();
  };
  handlers.push_back(BtnOff->OnClick.Subscribe(close));
  handlers.push_back(BtnClose->OnClick.Subscribe(close));
}

void ShopDialogController::AskForPlans() {
  if (services_.rpc == nullptr) return;
  std::weak_ptr<bool> alive = alive_;
  services_.rpc->GetShopPlan([this, alive](const std::vector<records::PlanModel>& plans) {
    if (!alive.expired()) OnPlans(plans);
  });
}

void ShopDialogController::AskForBalance() {
  if (services_.rpc == nullptr) return;
  std::weak_ptr<bool> alive = alive_;
  services_.rpc->GetUserCoinBalance([this, alive](const records::UserCoinBalanceResModel& balance) {
    if (!alive.expired()) OnBalance(balance);
  });
}

void ShopDialogController::OnPlans(std::vector<records::PlanModel> plans) {
  // Rebuilt whole on every answer: each plan shows once, in the server's order.
  plans_ = std::move(plans);
  // plans_ is already replaced here, so rows bound from now on read the new plans.
  ContentShop->SetRowCount(0);
  ContentShop->SetScrollOffset(0);
  ContentShop->SetRowCount(static_cast<int>(plans_.size()));
  ContentShop->Refresh();
  TxtNoPlans->SetActive(plans_.empty());
}

void ShopDialogController::OnBalance(const records::UserCoinBalanceResModel& balance) {
  TxtTotalAmount->SetText(RupeesText(balance.Coins));
  TxtDepositAmount->SetText(RupeesText(balance.DepositeCoin));
  TxtWinAmount->SetText(RupeesText(balance.WinCoin));
  TxtBonusAmount->SetText(RupeesText(balance.BonusCoin));
}

void ShopDialogController::BindRow(engine::Node& row, int index) {
  if (index < 0 || index >= static_cast<int>(plans_.size())) return;
  row_index_[&row] = index;
  engine::Binder parts(row);
  // The click is subscribed once per row node, while row_index_ is rewritten at each binding: a
  // node bound to plan 2 and later to plan 7 has one subscription, and it buys plan 7.
  if (!row_clicks_.contains(&row)) {
    auto* buy = parts.Bind<engine::Button>("BtnPurchase");
    row_clicks_[&row] = buy->OnClick.Subscribe([this, node = &row] {
      auto it = row_index_.find(node);
      // Checked at the click because a later answer may have shortened the list: a row left at
      // index 5 does nothing when only 3 plans remain.
      if (!IsShown() || it == row_index_.end() || it->second >= static_cast<int>(plans_.size())) return;
      Buy(plans_[static_cast<size_t>(it->second)]);
    });
  }
  const records::PlanModel& plan = plans_[static_cast<size_t>(index)];
  row.SetActive(true);
  parts.Bind<engine::Text>("TxtAmount")->SetText(shell::ApplicationManager::GetRupeeSymbol() +
                                                 plan.Price.value_or(""));
  parts.Bind<engine::Text>("TxtCoin")->SetText(plan.Coin.value_or(""));
}

void ShopDialogController::Buy(const records::PlanModel& plan) {
  PlayClick();
  const std::string url = plan.PaymentUrl.value_or("");
  if (url.empty()) {
    log::Warn("shop: plan {} has no payment page", plan.Id.value_or(""));
    return services_.Toast(shell::Tr("money.page_not_opened"));
  }
  std::weak_ptr<bool> alive = alive_;
  browser_->LoadPage(url, shell::Tr("money.store_title"), [this, alive] {
    if (!alive.expired()) PageClosed();
  });
}

// Runs also when the page could not be opened, since LoadPage reports a closing then too. The
// content of the profile answer is not used here; its arrival triggers the balance request, and
// only while the shop is still shown.
void ShopDialogController::PageClosed() {
  // The page said nothing to the game: whatever happened there, the balance is asked for again.
  if (services_.rpc == nullptr) return;
  std::weak_ptr<bool> alive = alive_;
  services_.rpc->GetUserData(lobby::settings::StoredUserId(), [this, alive](const records::UserProfileModel&) {
    if (!alive.expired() && IsShown()) AskForBalance();
  });
}

}  // namespace ludo::wallet
