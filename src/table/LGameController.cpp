/*
 * Runs a game from the moment its scene is shown to the result and the way out. On the phone,
 * StartGame lays out the seats and starts InitLocalGame, which fills them and asks for the first
 * turn; GetPlayerTurn then takes each turn from game_, and SetPlayerTurn shows it and waits for
 * the dice. When game_ has no turn left, SetWinner shows the result. Online games branch off at
 * the same steps and follow the server through events_. Answers that may come late hold a weak
 * copy of alive_, and scheduled work is cancelled by owner.
 */
#include "table/LGameController.h"

#include <algorithm>

#include "base/Log.h"
#include "shell/app/ApplicationManager.h"
#include "shell/dialogs/ApplicationDialogManager.h"
#include "shell/localization/Tr.h"
#include "table/online/LEventController.h"

namespace ludo::table {
namespace {

constexpr double kStartWait = 0.2;
// Together with kStartWait this puts the first local turn about 0.2 + 3.5 = 3.7 seconds after the
// start routine begins.
constexpr double kStartAnimation = 3.5;

// Collects the distinct valid positions in ascending order: players at 2, 0, 2 and 7 give 0, 2.
// maxPlayer comes from the table, not from that count, and localPosition keeps its default if no
// player has the local id.
rules::GameSetup SetupFor(const LocalGameInput& input) {
  rules::GameSetup setup;
  std::vector<int> positions;
  for (const records::LPlayerData& p : input.players)
    if (p.Pos >= 0 && p.Pos < 4 && std::find(positions.begin(), positions.end(), p.Pos) == positions.end())
      positions.push_back(p.Pos);
  std::sort(positions.begin(), positions.end());
  for (int pos : positions) setup.positions.push_back(pos);
  setup.maxPlayer = input.table.MaxPlayer;
  for (const records::LPlayerData& p : input.players)
    if (p.UserId == input.userId) setup.localPosition = p.Pos;
  return setup;
}

}  // namespace

// The base copies its table and user id before input is moved from. rng_ and game_ read input_,
// not the emptied parameter, so input_ must stay declared ahead of them.
LGameController::LGameController(TableView view, TableContext& context, GamePresentation* presentation,
                                 LocalGameInput input, OnlineTableServices online)
    : LBaseGameController(std::move(view), context, presentation, input.table, input.userId),
      input_(std::move(input)), rng_(input_.seed), game_(SetupFor(input_)), online_(std::move(online)) {
  // Only an online table speaks to a room; a game on the phone keeps out of the connection.
  if (online_.connection && IsOnlineGame()) {
    events_ = std::make_unique<online::LEventController>(*online_.connection, *this, input_.userId, online_.storeTable);
  }
  SetInstance();
}

LGameController::~LGameController() {
  // The base destructor cancels too, but by then the members of this class are gone, and scheduled
  // turns use them.
  context_.scheduler.CancelAll(this);
  // The scene is hidden: no event of the room reaches a table that is gone.
  if (events_) events_->DetachEvent();
}

void LGameController::OnSceneShown() {
  BindMenuButton();
  SetBoardAngle(table_.pinColor);
  if (events_) {
    events_->AttachEvent();
    foreground_ = shell::ApplicationManager::OnApplicationForground.Subscribe([this] { OnApplicationForground(); });
    // The constructor creates events_ only when there is a connection, so the pointer needs no
    // test here.
    stateChanges_ = online_.connection->OnStateChanged(
        [this](online::ConnectionState from, online::ConnectionState to) { OnStateChanged(from, to); });
  }
}

void LGameController::StartGame() {
  log::Info("{}::Game Start", "LGameController");
  SetDefaultPlayer();
  // Four seats are laid out whatever the table's MaxPlayer says; those without a player are
  // cleared once the local player's data is set.
  SetGameMaxPlayers(4);
  SetPlayerPosition({{0}, {1}, {2}, {3}});
  if (presentation_) presentation_->SetYourTurnActive(false);
  SetBoardUI(table_.pinColor, table_.gameType);
  if (IsLocalGame()) {
    SetTableStructure(table_);
    // On a second start, the earlier routine would otherwise go on and fill the seats and ask for
    // a turn as well.
    if (startUp_) context_.scheduler.Stop(startUp_);
    startUp_ = context_.scheduler.Start(this, InitLocalGame());
    return;
  }
  // Online games continue when the server's table and seats arrive.
  StartOnlineGame();
}

engine::Routine LGameController::InitLocalGame() {
  log::Info("{}::::InitGame", "LGameController");
  std::vector<records::LPlayerData> players = input_.players;
  co_await engine::WaitSeconds(kStartWait);
  SetPlayersData(players);
  if (presentation_) presentation_->HideWaitingMessage();
  GameStartAnimation();
  co_await engine::WaitSeconds(kStartAnimation);
  // With no current turn, GetPlayerTurn builds a new record even if the rule book says the same
  // player goes again.
  currentTurn_.reset();
  GetPlayerTurn();
}

void LGameController::GameStartAnimation() {
  if (IsOnlineGame()) {
    GameStartOnline();
    return;
  }
  // Applies when no pawn was placed from data, as in a new game; pawns already placed stay where
  // SetPawnPosition put them.
  if (IsLocalGame() && !IsTokenSet()) {
    for (LPlayerController* seat : GetPlayers()) {
      seat->SetState(records::PlayerState::ACTIVE);
      seat->SetActiveSkipTurnOption(true);
      seat->SetActiveSkipTurnOption(false);  // games on the phone skip no turns
    }
    // Needs the ACTIVE states set just above, since it skips seats in another state.
    SetPawnDefaultPosition();
    // SetPawnPosition names an owner just for pawns that have a record; ManageActivePawns needs
    // one to tell pawns apart.
    for (LPlayerController* seat : GetPlayers())
      for (Pawn* pawn : seat->Pawns()) pawn->SetUserId(seat->UserId());
  }
  context_.Play(AUDIO::GAME_START_BEEP);
  if (presentation_) presentation_->ShowGameStart();
}

void LGameController::ScheduleTurn(double delay) {
  context_.scheduler.Invoke(this, "GetPlayerTurn", delay, [this] { GetPlayerTurn(); });
}

// Takes the next turn from the rule book, or ends the game if there is none. gameOver_ makes later
// calls return at once, so a turn still scheduled cannot bring up the result twice.
void LGameController::GetPlayerTurn() {
  if (gameOver_) return;
  ApplyPendingRemovals();
  for (LPlayerController* seat : GetActivePlayers()) seat->HideTurn();
  std::optional<rules::TurnStart> turn = game_.GetPlayerTurn(rng_);
  if (!turn) {
    gameOver_ = true;
    std::vector<records::LWinningDataModel> list;
    // A seat without a rank gets the last place: with MaxPlayer 4 and one player removed, that is
    // 4 - 1 = 3.
    for (LPlayerController* seat : GetPlayers()) {
      records::LWinningDataModel entry;
      entry.UserId = seat->UserId();
      entry.Name = seat->Name();
      entry.PicUrl = seat->ProfilePicUrl();
      entry.Pos = seat->Position();
      // Players taken out of the game leave their places to those still at the table.
      entry.Rank = seat->Rank() != 0 ? seat->Rank() : table_.MaxPlayer - removedCount_;
      entry.WinAmt = 0;
      list.push_back(std::move(entry));
    }
    // Equal ranks stay in seat order, because GetPlayers sorts by Position and this sort is
    // stable.
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.Rank < b.Rank; });
    Notify({TableEvent::Kind::GameOver});
    SetWinner(std::move(list));
    return;
  }
  LPlayerController* seat = GetPlayer("", turn->Pos);
  // If the same player goes again, the record is kept and just its dice number changes. For an
  // unfilled seat the user id is empty, and SetPlayerTurn then finds the seat by Pos.
  if (!turn->again || !currentTurn_) {
    currentTurn_ = records::LTurnModel{};
    currentTurn_->Pos = turn->Pos;
    currentTurn_->UserId = seat ? seat->UserId() : std::string();
    currentTurnPos_ = turn->Pos;
  }
  currentTurn_->DiceNumber = turn->DiceNumber;
  SetPlayerTurn(currentTurn_);
}

void LGameController::SetPlayerTurn(const std::optional<records::LTurnModel>& turn) {
  if (IsOnlineGame()) {
    SetPlayerTurnOnline(turn);
    return;
  }
  if (view_.BtnMenu) view_.BtnMenu->SetActive(true);
  if (!turn) return;
  // Clears the old turn's marks before the new seat is marked; done later, it would wipe the blink
  // and turn set below.
  ResetActiveTurn();
  LPlayerController* seat = GetPlayer(turn->UserId.value_or(""), turn->Pos);
  for (LPlayerController* other : GetActivePlayers())
    if (other != seat) other->diceController().Reset(false);
  if (!seat) return;
  if (HomePanel* area = GetHomePanel(seat->HomePosition())) area->SetBlink(true);
  context_.Play(AUDIO::TURN);
  Notify({TableEvent::Kind::TurnShown, seat->Position(), turn->DiceNumber});
  // The marker is hidden whenever the turn changes; only the online flow shows it.
  if (presentation_) presentation_->SetYourTurnActive(false);
  seat->SetTurn(turn->DiceNumber, [this](const records::DiceRollData& roll) { OnPlayerDiceRolled(roll); });
}

// Covers seated players in whatever state, so a player who has just won also loses the turn marks;
// the loop in GetPlayerTurn reaches active ones only.
void LGameController::ResetActiveTurn() {
  awaitingLocalRoll_ = false;
  for (LPlayerController* seat : GetPlayers()) {
    seat->HideTurn();
    ResetEnabledPawn(*seat);
  }
  for (HomePanel* area : GetAllHomePanel()) area->SetBlink(false);
}

void LGameController::ResetTurnProperties() {
  // The rule book resets the six count and the three flags when the turn passes.
}

void LGameController::SetWinner(std::vector<records::LWinningDataModel> list) {
  ResetActiveTurn();
  // The game ended under the menu: nothing in it applies any more.
  if (presentation_) {
    presentation_->HideGameMenu();
    presentation_->HideRemovePlayer();
  }
  context_.Play(AUDIO::WIN_PLAYER);
  // Pass-and-play has no single local player: the result names the winner instead.
  const bool passAndPlay = tableInfo().gameType == records::GameType::LOCAL;
  if (presentation_) presentation_->ShowResult(list, [this] { LeavePlayerResponse(); }, IsLocalGame(), passAndPlay);
}

// Asks before leaving where a dialog is available and otherwise leaves at once. The question may
// be answered after the table is gone, hence the test of alive before this is used.
void LGameController::RequestLeave() {
  if (IsOnlineGame()) {
    // Online, the server takes the seat away first; its answer leads back to the lobby.
    std::weak_ptr<bool> alive = alive_;
    auto leave = [this, alive] {
      if (!alive.expired() && events_) events_->GameLeaveRequest();
    };
    if (auto* dialogs = shell::ApplicationDialogManager::Instance) {
      dialogs->ShowConfirmationDialog(shell::Tr("flow.leave_title"), shell::Tr("flow.leave_message"),
                                      shell::Tr("dialogs.yes"), shell::Tr("dialogs.no"), leave, nullptr);
    } else {
      leave();
    }
    return;
  }
  if (!IsLocalGame()) return;
  if (presentation_) {
    std::weak_ptr<bool> alive = alive_;
    presentation_->ConfirmLeave([this, alive] {
      if (!alive.expired()) LeavePlayerResponse();
    });
  } else {
    LeavePlayerResponse();
  }
}

void LGameController::LeavePlayerResponse() {
  // Comes first so that no scheduled turn, sort or start routine runs on while the table is being
  // left.
  context_.scheduler.CancelAll(this);
  if (IsOnlineGame() && online_.connection) {
    if (presentation_) presentation_->ShowLoader(shell::Tr("flow.exit_to_lobby"));
    std::weak_ptr<bool> alive = alive_;
    // The lobby loads only when the room has answered; the loader stays up until then.
    online_.connection->LeaveRoom([this, alive](const records::RoomInfo&) {
      if (alive.expired()) return;
      if (presentation_) {
        presentation_->SetReadyButtonActive(false);
        presentation_->HideLoader();
        presentation_->LoadLobby();
      }
    });
    return;
  }
  // Games on the phone, and online ones without a connection, have no room to leave and go
  // straight to the lobby.
  if (presentation_) presentation_->LoadLobby();
}

}  // namespace ludo::table
