// LGameController: the online table. Joining the room, the waiting room and its ready buttons,
// the start, each turn with the server's value, rolls, pawn choices and moves, missed turns,
// departures, server messages and the game rules (the even-odd power-up and auto-roll live in
// LGameEvenOdd.cpp). Every step follows a server event; the phone never moves the game on by
// itself.
#include <algorithm>
#include <cstdio>
#include <random>

#include "base/Log.h"
#include "shell/dialogs/ApplicationDialogManager.h"
#include "shell/localization/Tr.h"
#include "table/LGameController.h"
#include "table/online/LEventController.h"

namespace ludo::table {
namespace {

constexpr std::string_view kName = "LGameController";

// A random (version 4) GUID in its hyphenated lower-case text form.
std::string NewGuidText() {
  // Four 32-bit words fill the sixteen bytes, lowest byte of each word first.
  std::random_device device;
  std::array<unsigned char, 16> bytes{};
  for (size_t i = 0; i < bytes.size(); i += 4) {
    const uint32_t word = device();
    for (size_t b = 0; b < 4; ++b) bytes[i + b] = static_cast<unsigned char>(word >> (8 * b));
  }
  // The version goes into the high half of byte 6 and the variant into the top two bits of byte 8;
  // the other bits stay random. For example 0xAB becomes 0x4B in byte 6, and 0xFF becomes 0xBF in
  // byte 8.
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
  std::string text;
  char hex[3];
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Hyphens before bytes 4, 6, 8 and 10 give groups of 8, 4, 4, 4 and 12 digits, 36 characters
    // in all.
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
    text += hex;
  }
  return text;
}

}  // namespace

// ---- joining -------------------------------------------------------------------------------

void LGameController::StartOnlineGame() {
  if (presentation_) {
    if (table_.IsSearchingEnable) {
      presentation_->InitSearching(table_);
    } else {
      presentation_->SetSearchingActive(false);
    }
    presentation_->SetReadyPressed([this] { OnClickReady(); });
    presentation_->SetAutoRollChanged([this](bool on) { OnAutoRollChanged(on); });
    presentation_->SetChatPressed([this] { OnClickChat(); });
  }
  BindEvenOdd();
  SetTableStructure(table_);
  // Joining comes last, so the button handlers and the table's structure are in place before the
  // server's answer arrives.
  JoinOnlineRoom();
}

// Chooses one of three ways in: a given room is joined, a private table is created, and otherwise
// matchmaking looks for a free table. IsJoinRoom is tested first, so entering an existing private
// room does not create a second one. Success leads to OnJoinGame, and a final failure leads back
// to the lobby.
void LGameController::JoinOnlineRoom() {
  if (!online_.connection || !events_) {
    log::Error("{}::an online table without a connection", kName);
    ReturnToLobby("");
    return;
  }
  // The answers can come after this controller is gone. The weak pointer expires together with
  // alive_, so each callback tests it before it touches any member.
  std::weak_ptr<bool> alive = alive_;
  auto joined = [this, alive](const records::RoomInfo& room) {
    if (!alive.expired()) OnJoinGame(room);
  };
  online::RoomConnection& connection = *online_.connection;
  if (table_.IsJoinRoom) {
    connection.JoinGame(table_, joined, [this, alive](const records::RoomInfo& room) {
      if (!alive.expired()) OnJoinFailed(room, true);
    });
    return;
  }
  if (table_.gameType == records::GameType::PRIVATE) {
    connection.JoinGame(
        table_, records::GameJoinMode::CreateAndJoin, joined,
        [this, alive](const records::RoomInfo& room) {
          if (!alive.expired()) OnJoinFailed(room, false);
        },
        false);
    return;
  }
  // Matchmaking: a free table first, else a new one under a fresh name.
  connection.JoinGame(
      table_, records::GameJoinMode::RandomJoin, joined,
      [this, alive, joined](const records::RoomInfo& room) {
        if (alive.expired()) return;
        log::Info("{}::no free table ({}), creating one", kName, room.Msg.value_or(""));
        // The new name is written into the table itself, because the second attempt sends that
        // same table. If creating fails too, OnJoinFailed ends the search; there is no third
        // attempt.
        table_.RoomName = online_.newRoomName ? online_.newRoomName() : NewGuidText();
        online_.connection->JoinGame(
            table_, records::GameJoinMode::CreateAndJoin, joined,
            [this, alive](const records::RoomInfo& failed) {
              if (!alive.expired()) OnJoinFailed(failed, false);
            },
            true);
      },
      true);
}

// The reason is logged in any case, but the player sees it as a toast only when showMessage is
// set, which JoinOnlineRoom does for a given room. Either way the lobby follows.
void LGameController::OnJoinFailed(const records::RoomInfo& room, bool showMessage) {
  const std::string message = room.Msg.value_or("");
  log::Warn("{}::join failed: {}", kName, message);
  if (showMessage && !message.empty() && online_.toast) online_.toast(message);
  ReturnToLobby("");
}

void LGameController::ReturnToLobby(const std::string& loaderText) {
  // Steps still scheduled for this table are cancelled first, so that none of them runs while the
  // lobby loads.
  context_.scheduler.CancelAll(this);
  if (presentation_) {
    if (!loaderText.empty()) presentation_->ShowLoader(loaderText);
    presentation_->LoadLobby();
  }
}

// Continues a successful join: the ids are kept, the event controller learns the room, and only
// then is the game's start asked for. JoinOnlineRoom has already made sure that events_ exists.
void LGameController::OnJoinGame(const records::RoomInfo& room) {
  log::Info("{}::OnJoinGame::LobbyId::{}::RoomId::{}", kName, room.LobbyId.value_or(""), room.RoomId.value_or(""));
  // The room's ids are what a later return re-enters, even before the server's table arrives.
  if (room.LobbyId && !room.LobbyId->empty()) table_.LobbyId = room.LobbyId;
  // An empty or missing id leaves the one already known in place.
  if (room.RoomId && !room.RoomId->empty()) table_.RoomId = room.RoomId;
  events_->SetActiveRoom(room);
  if (presentation_) presentation_->HideLoader();
  events_->InitGame();
}

// Carries just the two ids that OnJoinGame stored; the other fields keep their defaults.
records::RoomInfo LGameController::TableRoom() const {
  records::RoomInfo room;
  room.LobbyId = table_.LobbyId;
  room.RoomId = table_.RoomId;
  return room;
}

// ---- seats and the waiting room ------------------------------------------------------------

void LGameController::SetPlayersData(std::vector<records::LPlayerData> list) {
  // The base class fills the seats first, since the chat option and the even-odd state below
  // depend on who is seated. The list is not moved away, because the loop below still reads it.
  LBaseGameController::SetPlayersData(list);
  if (!IsOnlineGame()) return;
  ValidateChatOption();
  for (const records::LPlayerData& data : list) {
    if (data.UserId.value_or("") == userId_) OnMyPlayerDataEvenOdd(data);
    ShowOnSearching(data);
  }
}

// Shows a joined player on the matchmaking screen. The local player takes card 0; another player
// keeps the card already held, so repeated data refreshes picture and name instead of taking a
// second card. With cards 1 to 3 in use, a further player is not shown.
void LGameController::ShowOnSearching(const records::LPlayerData& data) {
  if (!presentation_ || !presentation_->IsSearchingActive()) return;
  const std::string userId = data.UserId.value_or("");
  const std::string picture = data.PicUrl.value_or("");
  const std::string name = data.Name.value_or("");
  if (userId == userId_) {
    presentation_->OnJoinPlayer(0, picture, name);
    return;
  }
  auto card = std::find_if(searchingIndices_.begin(), searchingIndices_.end(),
                           [&](const SearchingIndexModel& c) { return c.IsActive && c.UserId == userId; });
  if (card == searchingIndices_.end()) {
    // The first free card is taken. If the player on card 1 leaves while card 2 is in use, the
    // next one to join gets card 1, which StandUpPlayerResponse has released.
    card = std::find_if(searchingIndices_.begin(), searchingIndices_.end(),
                        [](const SearchingIndexModel& c) { return !c.IsActive; });
    if (card == searchingIndices_.end()) return;
    card->IsActive = true;
    card->UserId = userId;
  }
  presentation_->OnJoinPlayer(card->Index, picture, name);
}

// A private table shows its room code and a way to leave, which asks the server and does not close
// the table by itself. Other tables just show the time left.
void LGameController::SetWaitGameInfo(const records::PrivateGameDataModel& info) {
  if (!presentation_) return;
  if (table_.gameType == records::GameType::PRIVATE) {
    std::weak_ptr<bool> alive = alive_;
    presentation_->ShowPrivateRoom(info.ActionTime, info.RoomCode.value_or(""), [this, alive] {
      if (!alive.expired() && events_) events_->GameLeaveRequest();
    });
  } else {
    presentation_->SetRoomTimer(info.ActionTime);
  }
}

// Replaces the waiting panels by the ready button. Only the local user's entry matters here: the
// button shows while that player is not ready yet, and it stays as it was when the list has no
// such entry.
void LGameController::SetReadyButtonIsEnable(const std::vector<records::ReadyDataModel>& list) {
  if (!presentation_) return;
  presentation_->HidePrivateRoom();
  presentation_->HideWaitingMessage();
  for (const records::ReadyDataModel& ready : list) {
    if (ready.UserId.value_or("") == userId_) presentation_->SetReadyButtonActive(!ready.IsReady);
  }
}

// Sends the opposite of what the button shows, so a second tap takes the ready mark back. The
// button is not changed here; SetReadyStatus does that when the status arrives.
void LGameController::OnClickReady() {
  if (!events_) return;
  const bool ready = presentation_ && presentation_->ReadyButtonIsReady();
  events_->OnClickReadyButton(!ready);
}

// The button follows the local user's status alone, while the mark on the seat is set for
// whichever player the message names.
void LGameController::SetReadyStatus(const records::ReadyDataModel& ready) {
  if (ready.UserId.value_or("") == userId_ && presentation_) presentation_->SetReadyButtonIsReady(ready.IsReady);
  if (LPlayerController* seat = GetPlayer(ready.UserId.value_or(""))) seat->SetIsReady(ready.IsReady);
}

// ---- the start -----------------------------------------------------------------------------

void LGameController::GameStartOnline() {
  if (presentation_) {
    presentation_->HideWaitingMessage();
    presentation_->HidePrivateRoom();
    std::weak_ptr<bool> alive = alive_;
    presentation_->OnSearchingGameStart([this, alive] {
      if (!alive.expired()) context_.Play(AUDIO::LETS_PLAY);
    });
  }
  // Player data of a game under way already put the pawns where they stand.
  if (!IsTokenSet()) {
    // A fresh start: the seats become active before their pawns are put in the default position.
    for (LPlayerController* seat : GetPlayers()) {
      seat->SetState(records::PlayerState::ACTIVE);
      seat->SetActiveSkipTurnOption(true);
    }
    SetPawnDefaultPosition();
    // Each pawn gets its seat's user id, because OnPawnClick and the captures in OnMoveDone find
    // the owner through it.
    for (LPlayerController* seat : GetPlayers())
      for (Pawn* pawn : seat->Pawns()) pawn->SetUserId(seat->UserId());
  }
  // Without a seat of their own, the local user gets no even-odd panel, and the ready marks are
  // left alone. For a seated player the waiting phase ends here, so the button and the marks go.
  if (GetMePlayer()) {
    ShowEvenOddPanel();
    ValidateChatOption();
    if (presentation_) presentation_->SetReadyButtonActive(false);
    for (LPlayerController* seat : GetPlayers()) seat->SetIsReady(false);
  }
}

// The id is kept even when there is nothing to show it on; a missing id is stored as empty text.
void LGameController::SetGameHandId(const records::HandIdDataModel& data) {
  HandId_ = data.HandId.value_or("");
  if (!presentation_) return;
  presentation_->SetHandId(HandId_);
  presentation_->SetAutoRollToggleActive(table_.IsEnableAutoDiceRoll);
}

// ---- turns, rolls and moves ----------------------------------------------------------------

void LGameController::SetPlayerTurnOnline(const std::optional<records::LTurnModel>& turn) {
  // BindMenuButton hid the button until the first turn. It appears, and the matchmaking screen
  // closes, even when the message carries no turn.
  if (view_.BtnMenu) view_.BtnMenu->SetActive(true);
  if (presentation_ && presentation_->IsSearchingActive()) presentation_->SetSearchingActive(false);
  if (!turn) return;
  // currentTurn_ and turnDiceNumber_ are left alone too: if a turn began with 3 and an update
  // brings 4, the die shows 4 while the roll is still reported to the server with 3.
  if (!turn->SetTimer) {
    // Only the value changes: the timer, highlight and turn display stay as they are.
    if (LPlayerController* seat = GetPlayer(turn->UserId.value_or(""), turn->Pos))
      seat->diceController().SetDiceNumber(turn->DiceNumber);
    return;
  }
  ResetActiveTurn();
  currentTurn_ = turn;
  currentTurnPos_ = turn->Pos;
  // Stays false while the turn changes over, so the even-odd toggles cannot be freed by the state
  // of the previous turn.
  awaitingLocalRoll_ = false;
  LPlayerController* seat = GetPlayer(turn->UserId.value_or(""), turn->Pos);
  for (LPlayerController* other : GetActivePlayers())
    if (other != seat) other->diceController().Reset(false);
  // A turn for an unknown seat is still stored, and the other dice are reset, but there is nothing
  // to highlight or time.
  if (!seat) return;
  if (HomePanel* area = GetHomePanel(seat->HomePosition())) area->SetBlink(true);
  const bool mine = seat->IsMine();
  if (mine) {
    if (online_.vibrate) online_.vibrate();
    context_.Play(AUDIO::TURN);
  } else {
    // The flags count the local player's sixes in a row. Another player's turn breaks the row,
    // while a further turn of the local player keeps the count.
    onlineFlags_.Reset();
  }
  if (presentation_) presentation_->SetYourTurnActive(mine);
  Notify({TableEvent::Kind::TurnShown, seat->Position(), turn->DiceNumber});
  // The server is told the value this turn started with, whatever later updates showed.
  const int turnValue = turn->DiceNumber;
  turnDiceNumber_ = turnValue;
  std::weak_ptr<bool> alive = alive_;
  seat->SetTurn(
      turn->DiceNumber, turn->TableActionTime, turn->ActionTime,
      [this, alive] {
        if (!alive.expired()) awaitingLocalRoll_ = false;
      },
      [this, alive, turnValue](const records::DiceRollData& roll) {
        if (alive.expired()) return;
        // The flag falls before the roll is handled, so nothing in between can offer the even-odd
        // choice again. The pawns are offered first and the server is told afterwards, with the
        // captured turnValue, which a later turn cannot change.
        awaitingLocalRoll_ = false;
        OnPlayerDiceRolled(roll);
        if (events_) events_->OnDiceRoll(turnValue);
      },
      true);
  // Set after SetTurn and before OnTurnEvenOdd, which frees the toggles only while this flag is
  // true.
  awaitingLocalRoll_ = mine;
  OnTurnEvenOdd(mine);
  // Comes after SetTurn, so that this has the last word on whether the die can be tapped.
  if (mine && AutoRollOn()) {
    // The server rolls for this player; the die is not for tapping.
    seat->diceController().SetIsInteractable(false);
    seat->handIcon().SetActive(false);
  }
}

// Handles a roll made at the die, reached through OnPlayerDiceRolled. A roll reported by the
// server enters through OnDiceRollResponse instead; for the local player both meet in
// AfterOnlineRoll.
void LGameController::OnPlayerDiceRolledOnline(const records::DiceRollData& data) {
  if (presentation_) presentation_->SetYourTurnActive(false);
  SetActiveEvenOddPabel(false);
  LPlayerController* seat = GetPlayer(data.UserId.value_or(""), data.Pos);
  if (!seat) return;
  AfterOnlineRoll(*seat, data.DiceNumber);
}

void LGameController::AfterOnlineRoll(LPlayerController& seat, int value) {
  Notify({TableEvent::Kind::Rolled, seat.Position(), value});
  // The row of sixes lives in onlineFlags_ across turns, so a roll must pass here once: counted
  // twice, it would void the row too early. The count comes before the search for pawns, so a void
  // roll offers none.
  if (rules::CountSixes(onlineFlags_, value, Player6MaxLimit())) {
    // The last six of too many: nothing moves, and the server passes the turn.
    onlineFlags_.Reset();
    Notify({TableEvent::Kind::NoMove, seat.Position(), value});
    return;
  }
  FindMoveablePawnOnline(seat, value);
}

// Works from where the pawns stand on the board, because an online roll does not go through
// lastRoll_. A tap on an offered pawn goes to the server through OnPawnClick, and the walk starts
// later, in SetMovePawnData.
void LGameController::FindMoveablePawnOnline(LPlayerController& player, int diceNumber) {
  rules::PawnPositions positions{};
  for (size_t i = 0; i < positions.size() && i < player.Pawns().size(); ++i)
    positions[i] = player.Pawns()[i]->Position();
  const rules::MovablePawns movable = rules::FindMovablePawns(positions, diceNumber);
  // Noted before the empty check, so the flags also learn of a roll that could move nothing.
  rules::NoteRollCandidates(onlineFlags_, diceNumber, !movable.empty());
  if (movable.empty()) {
    Notify({TableEvent::Kind::NoMove, player.Position(), diceNumber});
    return;
  }
  auto offer = [this, diceNumber](Pawn& pawn) {
    pawn.SetAsEnable([this, diceNumber](Pawn& tapped) { OnPawnClick(tapped, diceNumber); });
  };
  if (movable.candidates.size() == 1) {
    // A single pawn on the path is the server's to move; one in the yard still waits for its tap.
    Pawn& pawn = *player.Pawns()[static_cast<size_t>(movable.candidates.front())];
    if (pawn.Position() == -1) offer(pawn);
    return;
  }
  // With several candidates the player chooses. Those on the path are shown at scale 1 while they
  // are offered; SetMovePawnData brings the ones not chosen back to their own scale.
  for (int id : movable.candidates) {
    Pawn& pawn = *player.Pawns()[static_cast<size_t>(id)];
    if (pawn.Position() != -1) pawn.Node().SetScale(1.0f);
    offer(pawn);
  }
}

// Shows a roll the server reports. The die runs to the given value for whichever seat it names,
// but only the local player's seat goes on to count sixes and offer pawns once the die has
// stopped.
void LGameController::OnDiceRollResponse(const records::DiceRollData& data) {
  if (presentation_) presentation_->SetYourTurnActive(false);
  LPlayerController* seat = GetPlayer(data.UserId.value_or(""));
  if (!seat) return;
  seat->handIcon().SetActive(false);
  if (seat->IsMine()) {
    // The server has rolled for the player: the value is no longer to be changed.
    awaitingLocalRoll_ = false;
    SetActiveEvenOddPabel(false);
  }
  const int value = data.DiceNumber;
  std::weak_ptr<bool> alive = alive_;
  // A new report stops a roll still running from an earlier one.
  seat->diceController().Roll(value, [this, alive, seat, value](int) {
    if (!alive.expired() && seat->IsMine()) AfterOnlineRoll(*seat, value);
  });
}

// Starts the time for choosing a pawn; the callback handed to the timer withdraws the pawns still
// offered. For a returning player the pawns are offered directly, not through AfterOnlineRoll, so
// the same six is not counted again.
void LGameController::SetPlayerDiceTimer(const records::PawnSelectenTimeDataModel& data) {
  LPlayerController* seat = GetPlayer(data.UserId.value_or(""), data.Pos);
  if (!seat) return;
  if (seat->IsMine()) SetActiveEvenOddPabel(false);
  if (HomePanel* area = GetHomePanel(seat->HomePosition())) area->SetBlink(true);
  seat->SetDiceTimer(data.DiceNumber, data.IsJoiner, data.TableActionTime, data.ActionTime,
                     [this, seat] { ResetEnabledPawn(*seat); });
  // Back in the middle of choosing: the pawns are offered again.
  if (data.IsJoiner && seat->IsMine()) FindMoveablePawnOnline(*seat, data.DiceNumber);
}

void LGameController::SetTurnSkip(const records::TurnSkipDataModel& data) {
  LPlayerController* seat = GetPlayer(data.UserId.value_or(""), data.Pos);
  if (!seat) return;
  // Sets the first marks up to the number of missed turns, at most four: 2 sets marks 0 and 1, 6
  // sets 0 to 3, and 0 sets none. No mark is taken back here.
  for (int i = 0; i < std::min(data.TurnSkiped, 4); ++i) seat->SetSkipTurn(i);
}

// ---- departures, messages, the end ---------------------------------------------------------

void LGameController::StandUpPlayerResponse(const records::PlayerInfoModel& data) {
  // The seat is found by position alone. An empty seat is ignored, so a repeated report changes
  // nothing. Removing a player from a game on the phone comes through here as well.
  LPlayerController* seat = GetPlayer("", data.Pos);
  if (!seat || !seat->IsPlayer()) return;
  if (presentation_ && presentation_->IsSearchingActive() && !seat->IsMine()) {
    // Frees the matchmaking card for the next player. This has to happen while the seat still
    // holds the user id the card is compared with.
    for (SearchingIndexModel& card : searchingIndices_) {
      if (!card.IsActive || card.UserId != seat->UserId()) continue;
      card.IsActive = false;
      card.UserId.clear();
      presentation_->OnLeftPlayer(card.Index);
    }
  }
  const std::vector<Cell*> path = GetPath(seat->HomePosition());
  if (HomePanel* area = GetHomePanel(seat->HomePosition())) {
    // Reads the state before it is set to inactive below: a player who was in the game is shown as
    // having left, while one who was still waiting just loses the name.
    if (seat->State() == records::PlayerState::ACTIVE) {
      area->SetAsExitPlayer();
    } else {
      area->SetName(std::nullopt);
    }
  }
  seat->SetAsDefault();
  // The pawn is taken off its cell before it is reset, because its position and cell id are needed
  // to find that cell on the seat's path. Pawns in the yard are on no cell and are just reset.
  for (Pawn* pawn : seat->Pawns()) {
    if (pawn->Position() != -1) {
      for (Cell* cell : path)
        if (cell->Id() == pawn->CellId()) cell->RemovePinToTile(pawn);
    }
    pawn->SetAsDefault(false);
    pawn->Reset();
    pawn->SetAsActive(false);
  }
  seat->SetState(records::PlayerState::INACTIVE);
}

void LGameController::ShowToastMessage(const records::MsgModel& msg) {
  if (!presentation_) return;
  // The type must match "Flash" exactly; any other type, or none, is shown as a waiting message.
  if (msg.MsgType.value_or("") == "Flash") {
    presentation_->ShowToast(msg.Msg.value_or(""), true);
  } else {
    presentation_->ShowGameWaitingToast(msg.Msg.value_or(""), 0);
  }
}

void LGameController::OnFocusResponse() {
  if (presentation_) presentation_->HideLoader();
}

void LGameController::HideExitGameDialog() {
  if (presentation_) presentation_->HideExitDialog();
  // The question about leaving has no meaning once the game has ended under it.
  auto* dialogs = shell::ApplicationDialogManager::Instance;
  // The dialog manager may not exist, and a dialog that is not shown is left alone.
  if (dialogs != nullptr && dialogs->ConfirmationDialog->IsShown()) dialogs->HideConfirmationDialog();
}

// ---- the rules -----------------------------------------------------------------------------

}  // namespace ludo::table
