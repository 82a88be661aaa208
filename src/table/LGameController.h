#pragma once
// The table controller of the game scene: scene start, the start-up sequence of a game on the
// phone, turns with the weighted dice, movable pawns, walks, captures, ranks, the computer's
// moves and the end of the game. The rules themselves come from the rule book (`rules::LocalGame`
// holds the game's state); this controller animates each step and waits between them.
//
// Online games enter at the same scene start and follow the server's events, which the event
// controller delivers: the steps live in LGameOnline.cpp, the returns after an interruption in
// LGameReconnect.cpp.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Instance.h"
#include "records/GameEventRecords.h"
#include "rules/Game.h"
#include "table/LBaseGameController.h"
#include "table/online/RoomConnection.h"

namespace ludo::table {

// What happened at the table, for observers (logs, tests, replays).
struct TableEvent {
  enum class Kind { TurnShown, Rolled, MoveStarted, MoveDone, NoMove, GameOver } kind;
  int Pos = -1;          // seat position of the turn holder
  int value = 0;         // the value rolled (Rolled, MoveStarted)
  int pawnId = -1;       // MoveStarted, MoveDone
  int captured = 0;      // MoveDone: pawns sent home
};

struct LocalGameInput {
  records::TableInfoModel table;
  std::vector<records::LPlayerData> players;
  std::string userId;     // the logged-in user
  uint64_t seed = 0;      // every value of the weighted dice comes from this seed
};

namespace online {
class LEventController;
}

// What an online table reaches outside itself. Without a connection the table plays only games on
// the phone; every other piece is optional.
struct OnlineTableServices {
  online::RoomConnection* connection = nullptr;
  std::function<void(const std::string& json)> storeTable;  // a table description the server sent
  std::function<bool()> internetReachable;                  // reachable when empty
  std::function<void(const std::string& url, const std::string& title)> openPage;  // the in-app browser
  std::function<std::string()> gameRuleUrl;
  std::function<void()> vibrate;  // only called when vibration is on in the settings
  std::function<void(const std::string& message)> toast;
  std::function<std::string()> newRoomName;  // a fresh GUID text
};

// The matchmaking screen's seat cards 1..3 (card 0 is always the local player).
struct SearchingIndexModel {
  std::string UserId;
  int Index = 0;
  bool IsActive = false;
};

class LGameController : public LBaseGameController, public engine::SingleInstance<LGameController> {
 public:
  LGameController(TableView view, TableContext& context, GamePresentation* presentation, LocalGameInput input,
                  OnlineTableServices online = {});
  ~LGameController() override;

  // Scene shown: the board is turned for the table's colour.
  void OnSceneShown();
  void StartGame();
  void GameStartAnimation();
  void GetPlayerTurn();
  void SetPlayerTurn(const std::optional<records::LTurnModel>& turn);
  void ResetActiveTurn();
  void ResetTurnProperties();
  void OnPlayerDiceRolled(const records::DiceRollData& data);
  void FindMoveablePawn(LPlayerController& player, int diceNumber);
  void PlayAIMove(LPlayerController& player, int diceNumber);
  void OnPawnClick(Pawn& pawn, int diceNumber);
  void SetMovePawnData(const records::PawnClickData& data);
  void MovePawn(LPlayerController& player, Pawn& pawn, int sourcePosition, int targetPosition,
                const std::vector<Cell*>& path);
  void OnMoveDone(LPlayerController& player, Pawn& pawn, Cell& cell);
  void SetWinner(std::vector<records::LWinningDataModel> list);
  void LeavePlayerResponse();
  // The menu button and the back key: asks first, leaves on yes (online: asks the server).
  void RequestLeave();

  // Online flow, driven by the server's events.
  void SetPlayersData(std::vector<records::LPlayerData> list);
  void OnJoinGame(const records::RoomInfo& room);
  void SetWaitGameInfo(const records::PrivateGameDataModel& info);
  void SetReadyButtonIsEnable(const std::vector<records::ReadyDataModel>& list);
  void OnClickReady();
  void SetReadyStatus(const records::ReadyDataModel& ready);
  void SetGameHandId(const records::HandIdDataModel& data);
  void OnDiceRollResponse(const records::DiceRollData& data);
  void SetPlayerDiceTimer(const records::PawnSelectenTimeDataModel& data);
  void SetTurnSkip(const records::TurnSkipDataModel& data);
  void StandUpPlayerResponse(const records::PlayerInfoModel& data);
  void ShowToastMessage(const records::MsgModel& msg);
  void OnFocusResponse();
  void HideExitGameDialog();

  // Even-odd and auto-roll (LGameEvenOdd.cpp).
  void UpdateEvenOdd(const records::EvenOddDataModel& data, bool purchased);
  void OnAutoRollChanged(bool on);
  // The uses left: "{0} Left", and the toggles usable while there are some.
  void SetEvenOddStatus(int count);
  // The toggles usable (only in the local player's own turn before the roll, with uses left and
  // nothing asked yet) or not (and then switched off, which sends nothing).
  void SetActiveEvenOddPabel(bool value);
  void EnableEvenOddOption();  // the buy button
  void SetEvenOdd();           // either toggle changed
  int EvenOddCount() const { return EvenOddCount_; }

  // Chat, emoji and the player card (LGameChat.cpp).
  void ShowChatMessage(const std::string& json);
  void SendEmoji(const std::string& json);
  // The chat button: offered once the local player sits at an online table, faded while chat is off.
  void ValidateChatOption();
  void OnClickChat();
  // A seat's card tapped: the player card at an online table, nothing in a game on the phone.
  void OnClickPlayer(LPlayerController& player) override;

  // Game menu (LGameMenu.cpp).
  void GameRules();
  // The menu button: the game menu for this table.
  void OpenGameMenu();
  // The menu's exit: a game on the phone ends at once; online the player is asked first.
  void ExitFromMenu();
  // The remove-player dialog with the seats of this game (pass-and-play tables).
  void ShowRemovePlayer();
  // Stands the player up as if they had left: now when the table waits for a tap, else as soon
  // as the move under way is over (before the next turn is given).
  void RemovePlayer(const std::string& userId);

  // Private room.

  // Returns and reconnections.
  void OnApplicationForground();
  void OnStateChanged(online::ConnectionState oldState, online::ConnectionState newState);
  void OnReconnectedToServer();
  void SyncGameData(const std::vector<records::SyncGameDataModel>& list);

  online::LEventController* Events() { return events_.get(); }
  const std::string& HandId() const { return HandId_; }
  const std::array<SearchingIndexModel, 3>& SearchingIndices() const { return searchingIndices_; }
  // The value the current online turn started with (what a local roll reports to the server).
  int TurnDiceNumber() const { return turnDiceNumber_; }

  const std::optional<records::LTurnModel>& CurrentTurn() const { return currentTurn_; }
  int CurrentTurnPos() const { return currentTurnPos_; }
  const rules::TurnFlags& Flags() const { return game_.Flags(); }
  int Player6MaxLimit() const { return game_.Setup().player6MaxLimit; }
  const rules::LocalGame& Game() const { return game_; }
  bool IsGameOver() const { return gameOver_; }
  rules::Rng& DiceRng() { return rng_; }
  void SetObserver(std::function<void(const TableEvent&)> observer) { observer_ = std::move(observer); }

 private:
  engine::Routine InitLocalGame();
  void ScheduleTurn(double delay);
  void StartOnlineGame();
  void JoinOnlineRoom();
  void OnJoinFailed(const records::RoomInfo& room, bool showMessage);
  void ReturnToLobby(const std::string& loaderText);
  void SetPlayerTurnOnline(const std::optional<records::LTurnModel>& turn);
  void OnPlayerDiceRolledOnline(const records::DiceRollData& data);
  void AfterOnlineRoll(LPlayerController& seat, int value);
  void FindMoveablePawnOnline(LPlayerController& player, int diceNumber);
  void ShowOnSearching(const records::LPlayerData& data);
  void GameStartOnline();
  void RejoinRoom(const char* logFormat);
  records::RoomInfo TableRoom() const;
  bool AutoRollOn() const { return presentation_ && presentation_->AutoRollOn(); }

  // Even-odd and auto-roll: private members.
  void BindEvenOdd();
  void ShowEvenOddPanel();
  void OnMyPlayerDataEvenOdd(const records::LPlayerData& mine);
  void OnTurnEvenOdd(bool mine);

  // Chat, emoji and the player card: private members.
  void SendChatMessage(const std::string& text);
  void OnEmojiChosen(const std::string& targetUserId, records::Emoji emoji, int cost);
  ChatBubblePlace BubblePlaceOf(const LPlayerController& seat) const;
  engine::Vec2 EmojiPointOf(const LPlayerController& seat) const;

  // Game menu: private members.
  void BindMenuButton();
  bool TableAtRest();
  void ApplyPendingRemovals();
  // The table came to rest with removals waiting (a pawn to choose): they happen now.
  void SettlePendingRemovals();
  void StandUpLocalPlayer(LPlayerController& seat);

  // Private room: private members.

  void Notify(TableEvent event) const {
    if (observer_) observer_(event);
  }

  LocalGameInput input_;
  rules::Rng rng_;
  rules::LocalGame game_;
  std::optional<records::LTurnModel> currentTurn_;
  int currentTurnPos_ = -1;
  std::optional<rules::RollResult> lastRoll_;
  std::optional<rules::MoveResult> pendingMove_;
  engine::RoutineId startUp_ = 0;
  bool gameOver_ = false;
  std::function<void(const TableEvent&)> observer_;
  engine::Subscription menuClick_;
  OnlineTableServices online_;
  std::unique_ptr<online::LEventController> events_;
  std::string HandId_;
  std::array<SearchingIndexModel, 3> searchingIndices_{{{"", 1, false}, {"", 2, false}, {"", 3, false}}};
  rules::TurnFlags onlineFlags_;  // the local player's sixes in a row, counted on this phone
  int turnDiceNumber_ = 0;
  bool awaitingLocalRoll_ = false;  // the local player's online turn, not yet rolled
  engine::Subscription foreground_;
  engine::Subscription stateChanges_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // for answers that come after the table

  // Even-odd and auto-roll: state.
  int EvenOddCount_ = 0;
  bool evenOddAsked_ = false;  // a choice was sent in this turn

  // Chat, emoji and the player card: state.

  // Game menu: state.
  std::vector<int> pendingRemovals_;  // seat positions to stand up once the move under way ends
  int removedCount_ = 0;              // players taken out of a game on the phone

  // Private room: state.

};

}  // namespace ludo::table
