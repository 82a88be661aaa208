// LGameController: coming back. A return to the foreground or a restored connection hides the
// turn, shows the loader and re-enters the room; the server then re-sends the seats, the turn, a
// pawn choice under way and the pawns' places, which put the board back as it stands.
#include <algorithm>

#include "base/Log.h"
#include "shell/localization/Tr.h"
#include "table/Cell.h"
#include "table/LGameController.h"
#include "table/online/LEventController.h"

namespace ludo::table {
namespace {

constexpr std::string_view kName = "LGameController";
constexpr double kSortAfterSync = 0.5;

}  // namespace

void LGameController::OnApplicationForground() {
  log::Info("{}::OnApplicationForground", kName);
  if (!IsOnlineGame() || !online_.connection || !events_) return;
  if (presentation_) presentation_->ShowLoader("");
  ResetActiveTurn();
  if (online_.connection->State() == online::ConnectionState::Connected) {
    events_->OnApplicationForground([this] {
      if (presentation_) presentation_->ShowLoader("");
    });
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  online_.connection->Disconnect([this, alive] {
    if (alive.expired()) return;
    online_.connection->Connect(
        [this, alive] {
          if (!alive.expired()) RejoinRoom("{}::{}::::Rejoin Successfully:::LobbyId::{}::RoomId:{}");
        },
        [this, alive](const std::string&) {
          // The loader stays: the connection manager keeps trying and says so.
          if (!alive.expired()) log::Warn("{}::{}::Failed to connect server", kName, "OnApplicationForground");
        });
  });
}

void LGameController::OnStateChanged(online::ConnectionState oldState, online::ConnectionState newState) {
  if (newState != online::ConnectionState::Connected) return;
  log::Info("{}::State Changed {} -> {}", kName, network::hub::ToString(oldState), network::hub::ToString(newState));
  OnReconnectedToServer();
}

void LGameController::OnReconnectedToServer() {
  if (!online_.connection || !events_) return;
  // A room not yet entered has nothing to re-enter: the join under way carries on.
  if (table_.RoomId.value_or("").empty()) {
    log::Info("{}::reconnected before the room was joined", kName);
    return;
  }
  if (presentation_) presentation_->ShowLoader("");
  ResetActiveTurn();
  RejoinRoom("{}::{}::Rejoin Successfully:::LobbyId::{}::RoomId:{}");
}

void LGameController::RejoinRoom(const char* logFormat) {
  const records::RoomInfo room = TableRoom();
  events_->SetActiveRoom(room);
  std::weak_ptr<bool> alive = alive_;
  auto failed = [this, alive] {
    if (alive.expired()) return;
    log::Warn("{}::the room could not be re-entered", kName);
    ReturnToLobby(shell::Tr("flow.loading_data"));
  };
  const std::string format = logFormat;
  online_.connection->ConnectUser(
      userId_,
      [this, alive, room, failed, format] {
        if (alive.expired()) return;
        online_.connection->ReJoinRoom(
            room,
            [this, alive, format](const records::RoomInfo& joined) {
              if (alive.expired()) return;
              log::Info(fmt::runtime(format), kName, "ReJoinRoom", joined.LobbyId.value_or(""), joined.RoomId.value_or(""));
              // The server answers the focus with everything the board needs (also after a return
              // to the foreground that had to reconnect: without it the board would stay as it
              // was); its answer takes the loader away.
              events_->OnApplicationForground([this] {
                if (presentation_) presentation_->ShowLoader("");
              });
            },
            [failed](const records::RoomInfo&) { failed(); });
      },
      failed);
}

void LGameController::SyncGameData(const std::vector<records::SyncGameDataModel>& list) {
  if (list.empty()) {
    // Nothing to place: an indicator shown now would have nothing to take it away again.
    if (presentation_) presentation_->SetSyncLoaderActive(false);
    return;
  }
  if (presentation_) presentation_->SetSyncLoaderActive(true);
  for (HomePanel* area : GetAllHomePanel()) area->ResetPath();
  bool placed = false;
  for (const records::SyncGameDataModel& entry : list) {
    LPlayerController* seat = GetPlayer(entry.UserId.value_or(""));
    HomePanel* area = seat ? GetHomePanel(seat->HomePosition()) : nullptr;
    if (seat && area) {
      const std::vector<Cell*>& path = area->GetPath();
      std::vector<records::LPawnDataModel> pawns = entry.PawnData.value_or(std::vector<records::LPawnDataModel>{});
      std::stable_sort(pawns.begin(), pawns.end(), [](const auto& a, const auto& b) { return a.Position < b.Position; });
      for (const records::LPawnDataModel& data : pawns) {
        if (data.Index < 0 || data.Index >= static_cast<int>(seat->Pawns().size())) continue;
        Pawn& pawn = *seat->Pawns()[static_cast<size_t>(data.Index)];
        pawn.SetUserId(seat->UserId());
        if (data.Position == -1) {
          if (auto place = area->GetPawnPosition(pawn.ID())) pawn.PlaceAt(*place);
          pawn.SetAsDefault(false);
          continue;
        }
        if (data.Position < 0 || data.Position >= static_cast<int>(path.size())) continue;
        Cell& cell = *path[static_cast<size_t>(data.Position)];
        pawn.PlaceAt(cell.Position());
        pawn.SetPosition(data.Position);
        pawn.SetCellId(cell.Id());
        pawn.SetSortIndexOnBoard(cell.SortIndex());
        pawn.SetIsSafe(cell.IsSafe());
        pawn.SetIsWin(data.Position == TotalPosition);
        cell.AddPinToTile(pawn);
        placed = true;
      }
    }
    if (placed) {
      context_.scheduler.Invoke(this, "SortAllPawnOnBoard", kSortAfterSync, [this] {
        SortAllPawnOnBoard();
        if (presentation_) presentation_->SetSyncLoaderActive(false);
      });
    } else if (presentation_) {
      presentation_->SetSyncLoaderActive(false);
    }
  }
}

}  // namespace ludo::table
