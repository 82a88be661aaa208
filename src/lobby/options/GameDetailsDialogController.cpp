/*
 * Shows a player's wins of one kind as a recycled list. InitDialog clears the previous list, sets
 * the title, slides the dialog in and only then asks the server. The answer goes through
 * OnResponseGetGameWinDetails into gameDetailList, which is the one source BindRow reads when the
 * list view asks for a row. A row's text lookups are made once per row node and kept in rows_.
 */
#include "lobby/options/GameDetailsDialogController.h"

#include "engine/Binder.h"
#include "shell/PreferenceManager.h"
#include "shell/localization/Tr.h"

namespace ludo::lobby::options {
namespace {

void ShowTitle(engine::Text& title, records::GameWinType type) {
  switch (type) {
    case records::GameWinType::FOUR_PLAYER:
      return shell::SetTr(title, "options.four_player_win");
    case records::GameWinType::PRIVATE:
      return shell::SetTr(title, "options.private_win");
    default:
      // TWO_PLAYER lands here together with every value not named above, so the title is set in
      // each case.
      return shell::SetTr(title, "options.two_player_win");
  }
}

}  // namespace

ItemGameDetail::ItemGameDetail(engine::Node& row)
    : TxtDate(engine::Binder(row).Bind<engine::Text>("TxtDate")),
      TxtGameBet(engine::Binder(row).Bind<engine::Text>("TxtGameBet")),
      TxtWinRank(engine::Binder(row).Bind<engine::Text>("TxtWinRank")),
      TxtWinAmount(engine::Binder(row).Bind<engine::Text>("TxtWinAmount")) {}

void ItemGameDetail::SetData(const records::GameDetails& details) {
  TxtDate->SetText(details.Date.value_or(""));
  TxtGameBet->SetText(details.Bet.value_or(""));
  TxtWinRank->SetText(details.WinRank.value_or(""));
  TxtWinAmount->SetText(details.WinAmt.value_or(""));
}

// The base is built first, so it reads services.common.input before services is moved into
// services_, and Bind() can already be used for the members.
GameDetailsDialogController::GameDetailsDialogController(engine::NodePtr root, engine::Node& parent,
                                                         OptionsServices services)
    : SlideDialog(std::move(root), parent, services.common.input),
      TxtTitle(Bind().Bind<engine::Text>("TxtTitle")),
      TxtEmpty(Bind().Bind<engine::Text>("TxtEmpty")),
      ItemList(Bind().Bind<engine::ListView>("ItemList")),
      itemGameDetail(Bind().BindTemplate<engine::Node>("ItemGameDetail")),
      BtnClose(Bind().Bind<engine::Button>("BtnClose")),
      BtnOff(Bind().Bind<engine::Button>("BtnOff")),
      services_(std::move(services)) {
  ItemList->SetRowTemplate(itemGameDetail.Name());
  // The height comes from the template itself, so resizing the row in the layout needs no change
  // here.
  ItemList->SetRowHeight(itemGameDetail.SizeDelta().y);
  ItemList->SetRowBinder([this](engine::Node& row, int index) { BindRow(row, index); });
  TxtEmpty->SetActive(false);
}

GameDetailsDialogController::~GameDetailsDialogController() { *alive_ = false; }

void GameDetailsDialogController::InitDialog(records::GameWinType type) {
  // Cleared before the request, so wins of another kind do not stand under the new title while the
  // answer is on its way. The empty notice stays hidden too, as "no wins" is known only once a
  // list has arrived.
  gameDetailList.clear();
  ItemList->SetRowCount(0);
  TxtEmpty->SetActive(false);
  ShowTitle(*TxtTitle, type);
  Open();
  auto* rpc = services_.common.rpc;
  if (rpc == nullptr) return;
  std::weak_ptr<bool> alive = alive_;
  rpc->GetGameWinDetails(type, [this, alive](const std::vector<records::GameDetails>& list) {
    // alive_ is the sole owner of the flag, so the weak pointer expires with the dialog and a late
    // answer then touches nothing.
    if (!alive.expired()) OnResponseGetGameWinDetails(list);
  });
}

void GameDetailsDialogController::OnResponseGetGameWinDetails(std::vector<records::GameDetails> list) {
  // Stored before the list view is touched, because BindRow takes its rows from gameDetailList.
  gameDetailList = std::move(list);
  ItemList->SetScrollOffset(0);
  ItemList->SetRowCount(static_cast<int>(gameDetailList.size()));
  ItemList->Refresh();
  TxtEmpty->SetActive(gameDetailList.empty());
}

void GameDetailsDialogController::BindRow(engine::Node& node, int index) {
  // An index outside the current list leaves the node as it is.
  if (index < 0 || index >= static_cast<int>(gameDetailList.size())) return;
  // Keyed by the node's address: a node that comes back for another index reuses its lookups and
  // gets only new texts. With 4 wins, index 3 is the last one bound. An entry is good only while
  // its node lives.
  auto& row = rows_[&node];
  if (!row) row = std::make_unique<ItemGameDetail>(node);
  node.SetActive(true);
  row->SetData(gameDetailList[static_cast<size_t>(index)]);
}

void GameDetailsDialogController::AttachHandlers(std::vector<engine::Subscription>& handlers) {
  auto close = [this] {
    PlayClick();
    HideDialog();
  };
  handlers.push_back(BtnClose->OnClick.Subscribe(close));
  handlers.push_back(BtnOff->OnClick.Subscribe(close));
}

}  // namespace ludo::lobby::options
