// Table procedures: the game in progress after a login, players online, bet lists and private
// tables.
#include "base/Log.h"
#include "base/Unicode.h"
#include "network/RpcFamily.h"

namespace ludo::network {

using records::BaseDataModel;

namespace {

// Private room codes are at most ten characters; matchmade rooms have longer names.
constexpr std::size_t kPrivateRoomNameLength = 10;

}  // namespace

// Registers how each table answer is treated. The overlay given here is the one the answer hides;
// what a request shows is chosen separately in the request method, and the two need to agree
// wherever a request covers the screen.
void RpcController::AddTableProcedures() {
  AddProcedure(RPC::CURRENT_GAME, "CURRENT_GAME", Overlay::Loader,
               [this](const BaseDataModel& r) { OnCurrentGame(r); });
  AddProcedure(RPC::GET_ONLINE_PLAYERS, "GET_ONLINE_PLAYERS", Overlay::Loader,
               [this](const BaseDataModel& r) {
                 if (!r.Status) return Toast(r);
                 // Players online go out as an event rather than to a slot, so any number of
                 // screens can listen and no caller has to pass a callback.
                 EventGetOnlinePlayers.Invoke(Retype<records::OnlinePlayers>(r.Data));
               });
  AddProcedure(RPC::GET_ONLINE_GAME_BETLIST, "GET_ONLINE_BETLIST", Overlay::DataLoader,
               [this](const BaseDataModel& r) {
                 // ToSlot builds a handler that is called at once, which gives the success path
                 // the same re-typing and delivery as the other slots.
                 if (r.Status) return ToSlot(&RpcController::OnResponseGetOnlineGameBetlist)(r);
                 // The chooser shows an empty list rather than waiting for one.
                 if (const auto slot = OnResponseGetOnlineGameBetlist) slot({});
                 Toast(r);
               });
  AddProcedure(RPC::CREATE_PVT_TABLE, "CREATE_PVT_TABLE", Overlay::DataLoader,
               ToSlot(&RpcController::OnResponseCreatePvtTable));
  AddProcedure(RPC::JOIN_PVT_TABLE, "JOIN_PVT_TABLE", Overlay::DataLoader,
               ToSlot(&RpcController::OnResponseJoinPvtTable));
}

// Shows no overlay of its own, yet its answer still hides the loader, whoever put it up.
void RpcController::GetCurrentGame(const records::Text& user_id) {
  RequestRecord(RPC::CURRENT_GAME, records::StringMap{{"UserId", user_id}});
}

void RpcController::GetOnlinePlayers() { Request(RPC::GET_ONLINE_PLAYERS, records::Any()); }

void RpcController::GetOnlineGameBetlist(records::OnlineGameBetReqModel request,
                                         ListSlot<records::OnlineGameBetResModel> slot) {
  request.AppType = std::string(records::EnumName(store_->GetAppType()));
  // The slot is set before the request is queued, because sending may begin inside that call and
  // the answer goes to whatever the slot then holds.
  OnResponseGetOnlineGameBetlist = std::move(slot);
  RequestRecord(RPC::GET_ONLINE_GAME_BETLIST, request, kShowsDataLoader);
}

void RpcController::CreatePvtTable(const records::CreatePvtTblReqModel& request,
                                   Slot<records::CreatePvtTblResModel> slot) {
  OnResponseCreatePvtTable = std::move(slot);
  RequestRecord(RPC::CREATE_PVT_TABLE, request, kShowsDataLoader);
}

void RpcController::JoinPvtTable(const records::JoinPvtTblReqModel& request,
                                 Slot<records::JoinPvtTblResModel> slot) {
  OnResponseJoinPvtTable = std::move(slot);
  RequestRecord(RPC::JOIN_PVT_TABLE, request, kShowsDataLoader);
}

void RpcController::OnCurrentGame(const BaseDataModel& response) {
  if (!response.Status) {
    // A refusal without a message stays silent, so no empty toast appears.
    if (!response.Message.value_or("").empty()) Toast(response);
    return;
  }
  if (response.Data.is_null()) return;
  // Null data was turned away above, so re-typing only sees a real record; one that does not fit
  // throws and no scene is loaded.
  const auto game = Retype<records::CurrentGameDataModel>(response.Data);
  if (game.RoomId.value_or("").empty() || game.LobbyId.value_or("").empty()) return;  // nothing to go back to
  records::TableInfoModel table;
  // Counted in characters as a reader sees them, as every name is.
  const bool is_private = unicode::CharacterCount(game.RoomName.value_or("")) <= kPrivateRoomNameLength;
  // The limit is inclusive: a room name of 10 characters is private and one of 11 is online. A
  // missing name counts as 0 characters and so is private.
  table.gameType = is_private ? records::GameType::PRIVATE : records::GameType::ONLINE;
  table.gameMode = records::GameMode::CLASSIC;
  table.pinColor = records::PinColor::red;
  table.IsJoinRoom = true;
  table.MaxPlayer = game.MaxPlayer;
  table.BetAmount = game.Bet;
  table.RoomId = game.RoomId;
  table.LobbyId = game.LobbyId;
  table.IsSearchingEnable = game.IsSearchingEnable;
  // The table must be stored before the game scene is loaded, since the scene call carries no
  // details of the room to rejoin.
  store_->SetTableInfo(table);
  log::Info("RpcController:::CURRENT_GAME:::back to the unfinished game");
  ui_->LoadScene("_Game");
}

}  // namespace ludo::network
