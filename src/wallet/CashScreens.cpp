// The wallet's cash screens by name (the shop, the withdrawal and its history), and their
// pictures for `ludo --screenshot FILE --scene _Lobby --dialog NAME [--language hi]`.
#include <memory>

#include "engine/SceneManager.h"
#include "lobby/LobbyDialogs.h"
#include "platform/AppExtensions.h"
#include "wallet/WalletServices.h"
#include "wallet/history/WithdrawHistoryDialogController.h"
#include "wallet/shop/ShopDialogController.h"
#include "wallet/withdraw/WithdrawAmountDialogController.h"

namespace ludo::wallet {
namespace {

using lobby::LobbyDialog;
using lobby::LobbyDialogHost;

// The browser for the payment pages is built first because the shop takes it over through a
// unique_ptr. Both screens get the same parent, but each has its own layout and its own copy of
// the services.
std::unique_ptr<LobbyDialog> MakeShop(LobbyDialogHost& host) {
  auto browser = std::make_unique<BrowserController>(LoadWalletLayout(host, BrowserController::kLayout), host.parent,
                                                     ForApp(host));
  return std::make_unique<ShopDialogController>(LoadWalletLayout(host, ShopDialogController::kLayout), host.parent,
                                                ForApp(host), std::move(browser));
}

std::unique_ptr<LobbyDialog> MakeWithdraw(LobbyDialogHost& host) {
  auto screen = LoadWalletLayout(host, WithdrawAmountDialogController::kLayout);
  // The code-entry screen is built together with the amount screen and handed to it, so it needs
  // no registered name of its own; it is reached through the amount screen's OtpVerification().
  auto otp = std::make_unique<WithdrawOtpController>(LoadWalletLayout(host, WithdrawOtpController::kLayout),
                                                     host.parent, ForApp(host));
  return std::make_unique<WithdrawAmountDialogController>(std::move(screen), host.parent, ForApp(host),
                                                          std::move(otp));
}

std::unique_ptr<LobbyDialog> MakeHistory(LobbyDialogHost& host) {
  return std::make_unique<WithdrawHistoryDialogController>(
      LoadWalletLayout(host, WithdrawHistoryDialogController::kLayout), host.parent, ForApp(host));
}

// These namespace-scope objects register the factories while the program starts. The names are
// lookup keys that the screenshot hooks below repeat, including the spelling "WithdrawlHistory",
// so a renamed key has to change in both places.
const lobby::LobbyDialogRegistration kShop{"Shop", MakeShop};
const lobby::LobbyDialogRegistration kWithdraw{"WithdrawAmount", MakeWithdraw};
const lobby::LobbyDialogRegistration kHistory{"WithdrawlHistory", MakeHistory};

// ---- screenshots: the screen opened over the lobby with sample contents, its slide settled ----

template <class Controller>
Controller* OpenOverLobby(app::AppContext& app, const std::string& name) {
  // A null result tells the hooks to skip their sample contents.
  if (app.scene_manager == nullptr) return nullptr;
  // The lobby is loaded only when another scene is current. The pending change is processed at
  // once so that Current() below returns the lobby and not the scene being left. If the load
  // fails, the code goes on with whatever scene is current.
  if (app.scene_manager->CurrentName() != "_Lobby" && app.load_scene && app.load_scene("_Lobby"))
    app.scene_manager->ProcessPending();
  engine::Scene* scene = app.scene_manager->Current();
  const lobby::LobbyDialogFactory* factory = lobby::FindLobbyDialog(name);
  if (scene == nullptr || factory == nullptr) return nullptr;
  // The host outlives the screen: the screens it builds later (the history) are placed with it.
  auto host = std::make_shared<LobbyDialogHost>(LobbyDialogHost{*scene, app, scene->Root(engine::Layer::Modal)});
  scene->Keep(host);
  std::shared_ptr<LobbyDialog> dialog = (*factory)(*host);
  // The scene shares ownership of the dialog, which keeps the raw pointer returned below valid
  // after the local shared_ptr is gone.
  scene->Keep(dialog);
  dialog->InitDialog();
  // The cast gives null when the screen registered under this name is of another type than the
  // hook expects; by then it is already open.
  return dynamic_cast<Controller*>(dialog.get());
}

// The parts add up to the total shown: 500 + 1200.5 + 50 = 1750.5. Keep that sum when changing one
// of them.
records::UserCoinBalanceResModel SampleBalance() {
  records::UserCoinBalanceResModel b;
  b.Coins = 1750.5;
  b.DepositeCoin = 500;
  b.WinCoin = 1200.5;
  b.BonusCoin = 50;
  b.MinWithdraw = 100;
  b.MaxWithdraw = 10000;
  b.WithdrawChargeUpi = 2.5F;
  b.WithdrawChargeBank = 10;
  b.IsBankFixed = true;
  b.WithdrawChargePaytm = 2;
  b.AccountDetail.Upi = "asha.k@okbank";
  return b;
}

// The price doubles as the plan's id and as the end of its payment address, so "50" gives an
// address ending in "sample50". Plans shown together therefore need different prices to have
// different ids.
records::PlanModel SamplePlan(const char* price, const char* coins) {
  records::PlanModel p;
  p.Id = price;
  p.Price = price;
  p.Coin = coins;
  p.PaymentUrl = std::string("http://127.0.0.1/pay/sample") + price;
  return p;
}

records::WithdrawHistoryModel SampleRequest(int id, const char* name, const char* cost, const char* action,
                                            const char* type, const char* asked, const char* decided) {
  records::WithdrawHistoryModel w;
  w.Id = id;
  w.Name = name;
  w.Cost = cost;
  w.Action = action;
  w.TxnType = type;
  w.Remark = std::string("Fee Rs. 10, paid out Rs. ") + cost;
  w.ReqstdOn = asked;
  // An empty `decided` leaves ApprvdOn unset, as for a request still pending. The pointer is
  // dereferenced, so pass "" and not null.
  if (*decided != '\0') w.ApprvdOn = decided;
  return w;
}

const app::ScreenshotHookRegistration kShopShot{"Shop", [](app::AppContext& app) {
  if (auto* shop = OpenOverLobby<ShopDialogController>(app, "Shop")) {
    // The answer handlers are called directly with sample records, so the picture does not depend
    // on a server's reply.
    shop->OnBalance(SampleBalance());
    shop->OnPlans({SamplePlan("10", "10"), SamplePlan("50", "55"), SamplePlan("100", "115"),
                   SamplePlan("500", "600")});
  }
  // This stands outside the `if`, so time moves on even when the screen could not be opened.
  if (app.advance) app.advance(1.0);
}};

const app::ScreenshotHookRegistration kWithdrawShot{"WithdrawAmount", [](app::AppContext& app) {
  if (auto* screen = OpenOverLobby<WithdrawAmountDialogController>(app, "WithdrawAmount")) {
    screen->OnBalance(SampleBalance());
    screen->InputFieldAmount->SetTextWithoutNotify("333");
    // The text was set without notifying, so nothing has recalculated the figures yet; this
    // explicit call makes them match 333.
    screen->ComputeAmounts();
  }
  if (app.advance) app.advance(1.0);
}};

const app::ScreenshotHookRegistration kOtpShot{"WithdrawOtp", [](app::AppContext& app) {
  // The code-entry screen belongs to the amount screen, so that one is opened first and then
  // hidden. It must stay alive while hidden, which the scene takes care of.
  if (auto* screen = OpenOverLobby<WithdrawAmountDialogController>(app, "WithdrawAmount")) {
    records::WithdrawAmountReqModel request;
    request.Type = "UPI";
    request.Amount = "500";
    request.Upi = "asha.k@okbank";
    screen->HideDialog();  // as after a code was asked for
    screen->OtpVerification().InitDialog(request, "******3210");
  }
  if (app.advance) app.advance(1.0);
}};

const app::ScreenshotHookRegistration kHistoryShot{"WithdrawlHistory", [](app::AppContext& app) {
  if (auto* screen = OpenOverLobby<WithdrawHistoryDialogController>(app, "WithdrawlHistory")) {
    // The three requests cover three states and three payout types, newest first; only the
    // approved one carries a decision date.
    screen->OnList({SampleRequest(3, "Withdrawal to UPI", "500", "Pending", "UPI", "2026-12-24 09:30:00", ""),
                    SampleRequest(2, "Withdrawal to bank account", "1200", "Approved", "BANK", "2026-12-20 18:05:12",
                                  "2026-12-21 10:00:00"),
                    SampleRequest(1, "Withdrawal to Paytm", "150", "Cancelled", "PAYTM", "2026-12-02 12:00:00", "")});
  }
  if (app.advance) app.advance(1.0);
}};

}  // namespace
}  // namespace ludo::wallet
