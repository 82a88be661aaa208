#pragma once
// The board and seat side of a game scene, shared by games on the phone and online games: the
// home areas and their colours, the board's turn, the four seats, their screen places and their
// turning so that the local player sits at place 0, filling seats from player records, pawn
// placement from data and the drawing order of the pawns.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "records/PlayerRecords.h"
#include "records/TableRecords.h"
#include "table/GamePresentation.h"
#include "table/TableView.h"

namespace ludo::table {

struct PlayerPositionModel {
  int Pos = 0;
};

class LBaseGameController {
 public:
  LBaseGameController(TableView view, TableContext& context, GamePresentation* presentation,
                      records::TableInfoModel table, std::string userId);
  virtual ~LBaseGameController();
  LBaseGameController(const LBaseGameController&) = delete;
  LBaseGameController& operator=(const LBaseGameController&) = delete;

  // Game kinds: on the phone (against the computer, pass-and-play) or through the server.
  bool IsLocalGame() const;
  bool IsOnlineGame() const;

  static constexpr int TotalPosition = 56;
  static constexpr std::array<int, 8> SafePositions = {0, 8, 13, 21, 26, 34, 39, 47};
  double moveDelay = 0.35;
  double biteDelay = 0.3;

  // Board.
  void SetBoardAngle(records::PinColor color);
  static std::array<records::PinColor, 4> GetBoardColorOrder(records::PinColor color);
  void SetBoardUI(records::PinColor defaultColor, records::GameType gameType);
  HomePanel* GetHomePanel(int position) const;
  std::vector<HomePanel*> GetAllHomePanel() const;
  std::vector<Cell*> GetPath(int position) const;
  const std::array<records::PinColor, 4>& BoardColorIndexList() const { return boardColors_; }

  // Seats.
  void SetDefaultPlayer();
  void SetGameMaxPlayers(int maxPlayer);
  void SetPlayerPosition(const std::vector<PlayerPositionModel>& positions);
  void SetPlayersTransformPosition(int defaultPosition, bool isDefaultSetup);
  void ResetAllPlayer();
  void SetPlayerAsEmptyOrTakeSeat();
  void SetPlayersData(std::vector<records::LPlayerData> list);
  void SetPlayerData(const records::LPlayerData* data);
  void SetTableStructure(const records::TableInfoModel& table);
  std::vector<LPlayerController*> GetAllPlayers() const;
  std::vector<LPlayerController*> GetPlayers() const;
  std::vector<LPlayerController*> GetActivePlayers() const;
  LPlayerController* GetPlayer(const std::string& userId, int pos = -1) const;
  LPlayerController* GetMePlayer() const;
  virtual void OnClickPlayer(LPlayerController& player);

  // Pawns.
  void SetPawnPosition(LPlayerController& player, const std::vector<records::LPawnDataModel>& data,
                       const std::vector<Cell*>& path);
  void SetPawnDefaultPosition();
  void SortPawnOnBoard(Pawn& pawn);
  void SortAllPawnOnBoard();
  void ManageActivePawns(Pawn& pawn, bool isRemove);
  void ClearActivePawns() { gameActivePawns_.clear(); }
  const std::vector<Pawn*>& GameActivePawns() const { return gameActivePawns_; }
  bool IsTokenSet() const { return isTokenSet_; }

  void SetWinRank(const records::PlayerRankModel& rank);
  void ResetEnabledPawn(LPlayerController& player);

  int GameWinRank() const { return gameWinRank_; }
  const records::TableInfoModel& tableInfo() const { return table_; }
  TableView& View() { return view_; }
  const TableView& View() const { return view_; }
  const std::string& UserId() const { return userId_; }

 protected:
  // Pawns sit together among the pawn layer's children; drawing ranks count from the first.
  int FirstPawnSibling() const;
  TableView view_;
  TableContext& context_;
  GamePresentation* presentation_;
  records::TableInfoModel table_;
  std::string userId_;
  std::array<records::PinColor, 4> boardColors_{records::PinColor::red, records::PinColor::green,
                                                records::PinColor::yellow, records::PinColor::blue};
  std::vector<LPlayerController*> gamePlayers_;
  std::vector<const LPlayerPositionController*> playerPositionTransform_;
  std::vector<Pawn*> gameActivePawns_;
  std::vector<engine::Subscription> profileClicks_;
  bool isTokenSet_ = false;
  int gameWinRank_ = 0;
};

}  // namespace ludo::table
