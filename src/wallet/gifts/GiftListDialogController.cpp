/*
 * Shows the cached gift catalogue as a list whose rows are claim buttons. Opening the screen shows
 * the cache at once and asks the server for a newer list; an update event then reads the cache
 * again and refills the rows. A tap goes from the row's handler to Claim, where DecideClaim picks
 * between the KYC screen, the request to the server and a message. The list reuses its row nodes,
 * so each binding must replace all that the node showed before.
 */
#include "wallet/gifts/GiftListDialogController.h"

#include "base/Log.h"
#include "engine/Binder.h"
#include "lobby/LobbyGiftButton.h"
#include "network/RpcController.h"
#include "shell/localization/Tr.h"
#include "wallet/gifts/GiftClaim.h"

namespace ludo::wallet::gifts {

ItemGift::ItemGift(engine::Node& row)
    : ImgPic(engine::Binder(row).Bind<engine::Image>("ImgPic")),
      TxtName(engine::Binder(row).Bind<engine::Text>("TxtName")),
      TxtCost(engine::Binder(row).Bind<engine::Text>("TxtCost")),
      BtnClaim(dynamic_cast<engine::Button*>(&row)) {
  // A claim is a click on the row itself, so a layout whose row is no button is refused here and
  // not at the first tap.
  if (BtnClaim == nullptr) throw engine::BindError("the gift row must be a button");
}

GiftListDialogController::GiftListDialogController(engine::NodePtr root, engine::Node& parent,
                                                   DocumentsServices services, ScreenMaker make_kyc)
    : DocumentsScreen(std::move(root), parent, std::move(services), records::AnimationStyle::LeftSlide),
      BtnOff(Bind().Bind<engine::Button>("BtnOff")),
      BtnClose(Bind().Bind<engine::Button>("BtnClose")),
      ContentGifts(Bind().Bind<engine::ListView>("ContentGifts")),
      TxtNoDataFound(Bind().Bind<engine::Node>("TxtNoDataFound")),
      make_kyc_(std::move(make_kyc)) {
  engine::Node& row = Bind().BindTemplate<engine::Node>("ItemGift");
  ContentGifts->SetRowTemplate(row.Name());
  ContentGifts->SetRowHeight(row.SizeDelta().y);
  ContentGifts->SetRowBinder([this](engine::Node& node, int index) { BindRow(node, index); });
  TxtNoDataFound->SetActive(false);
}

GiftListDialogController::~GiftListDialogController() {
  *alive_ = false;
  // The binder captures `this`, so it is cleared before the controller goes; otherwise the list
  // could call into a destroyed object.
  ContentGifts->SetRowBinder({});
}

void GiftListDialogController::InitDialog() {
  Open();
  // The catalogue as cached now, and a fresh one asked for: it replaces the rows when it comes.
  ShowGifts(lobby::CachedGifts());
  if (Services().rpc != nullptr) Services().rpc->GetGiftList({});
}

void GiftListDialogController::AttachHandlers(std::vector<engine::Subscription>& handlers) {
  for (engine::Button* close : {BtnOff, BtnClose}) {
    handlers.push_back(close->OnClick.Subscribe([this] {
      PlayClick();
      HideDialog();
    }));
  }
  using network::RpcController;
  // The event carries no gifts, so the handler fetches them from the cache.
  handlers.push_back(RpcController::EventGiftListUpdated.Subscribe([this] { ShowGifts(lobby::CachedGifts()); }));
  // While the list is open a claim's answer stores the new balance (the lobby shows it).
  handlers.push_back(RpcController::EventDelegateClaimGiftRes.Subscribe([](const records::UserCoinBalanceResModel& answer) {
    log::Info("gifts: claimed, balance now {}", answer.Coins);
  }));
}

void GiftListDialogController::ShowGifts(std::vector<records::GiftModel> gifts) {
  // The gifts are stored before the row count changes because BindRow reads them by index. The
  // refresh is needed as well, since a new catalogue may have as many rows as the old one.
  gifts_ = std::move(gifts);
  ContentGifts->SetRowCount(static_cast<int>(gifts_.size()));
  ContentGifts->Refresh();
  TxtNoDataFound->SetActive(gifts_.empty());
}

void GiftListDialogController::BindRow(engine::Node& node, int index) {
  if (index < 0 || index >= static_cast<int>(gifts_.size())) return;
  auto& row = rows_[&node];
  // The child lookups are done once for each node and kept, as the same node comes back with other
  // indices.
  if (!row) row = std::make_unique<ItemGift>(node);
  const records::GiftModel& gift = gifts_[static_cast<size_t>(index)];
  node.SetActive(true);
  row->TxtName->SetText(gift.Name.value_or(""));
  row->TxtCost->SetText(gift.Cost.value_or(""));
  // The box stands in until the gift's own picture is shown, and it clears away the picture of the
  // gift this node held before.
  row->ImgPic->SetSprite("Gifts/Box");
  if (const std::string pic = gift.Pic.value_or(""); !pic.empty() && Services().show_picture)
    Services().show_picture(pic, *row->ImgPic);
  // A recycled row claims the gift it shows now (the whole row is the claim button: a button
  // nested inside a list's row gets no clicks).
  row->claim = row->BtnClaim->OnClick.Subscribe([this, gift] {
    if (IsShown()) Claim(gift);
  });
}

void GiftListDialogController::Claim(const records::GiftModel& gift) {
  PlayClick();
  // The profile is read at the tap, not when the list opened, so a balance stored since then
  // counts.
  switch (DecideClaim(Services().Profile(), gift.Cost.value_or(""))) {
    case ClaimStep::OpenKyc:
      // Built on first need and reused for later claims; without a maker the tap does nothing
      // more.
      if (!kycDialog && make_kyc_) kycDialog = make_kyc_();
      if (kycDialog) kycDialog->InitDialog();
      return;
    case ClaimStep::Send:
      if (Services().rpc != nullptr) Services().rpc->WithdrawGift(gift.Id.value_or(""));
      return;
    case ClaimStep::InsufficientBalance:
      return Services().Toast(shell::Tr("documents.gift_insufficient_balance"));
    case ClaimStep::UnknownCost:
      log::Warn("gifts: the cost '{}' of gift {} is no amount", gift.Cost.value_or(""), gift.Id.value_or(""));
      return Services().Toast(shell::Tr("documents.gift_cannot_claim"));
  }
}

}  // namespace ludo::wallet::gifts
