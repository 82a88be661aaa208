/*
 * Turns table and player records into what the board shows: colours of the home panels, seats
 * moved to screen places, pawns on their cells and the order they are drawn in. The calls build on
 * each other: SetGameMaxPlayers fills gamePlayers_, SetPlayerPosition gives those seats their
 * positions, SetBoardUI stores the colours, and SetPlayersData can then fill seats and pawns. Seat
 * lookups go through gamePlayers_, so they find nobody before the first of these calls. Seats and
 * panels are held by view_; the lists here carry plain pointers to them.
 */
#include "table/LBaseGameController.h"

#include <algorithm>

#include "base/Log.h"
#include "records/Write.h"
#include "rules/Board.h"
#include "shell/localization/Tr.h"

namespace ludo::table {
namespace {

constexpr double kSortAfterFill = 1.0;

}  // namespace

// The context is kept as a reference and used again in the destructor, so it must outlive this
// object. The presentation is a plain pointer that is not deleted here.
LBaseGameController::LBaseGameController(TableView view, TableContext& context, GamePresentation* presentation,
                                         records::TableInfoModel table, std::string userId)
    : view_(std::move(view)), context_(context), presentation_(presentation), table_(std::move(table)),
      userId_(std::move(userId)) {}

// The delayed sort from SetPlayersData captures this; cancelling by owner keeps it from running on
// a destroyed controller.
LBaseGameController::~LBaseGameController() { context_.scheduler.CancelAll(this); }

bool LBaseGameController::IsLocalGame() const {
  return table_.gameType == records::GameType::COMPUTER || table_.gameType == records::GameType::LOCAL;
}

bool LBaseGameController::IsOnlineGame() const {
  return table_.gameType == records::GameType::ONLINE || table_.gameType == records::GameType::PRIVATE;
}

void LBaseGameController::SetBoardAngle(records::PinColor color) {
  // The rule book gives the angle counter-clockwise; the screen turns clockwise.
  const int angle = rules::BoardAngle(static_cast<rules::PinColor>(color));
  if (view_.GameBoard) view_.GameBoard->SetRotation(static_cast<float>(-angle));
}

// The two PinColor enums are converted by number, on the way in and on the way back, so their
// members must keep matching values.
std::array<records::PinColor, 4> LBaseGameController::GetBoardColorOrder(records::PinColor color) {
  const auto order = rules::GetBoardColorOrder(static_cast<rules::PinColor>(color));
  std::array<records::PinColor, 4> result{};
  for (size_t i = 0; i < 4; ++i) result[i] = static_cast<records::PinColor>(order[i]);
  return result;
}

// Gives panel i the colour boardColors_[i]. SetPlayerData later reads the same array, so this has
// to run before seats are filled. All four panels must exist, as they are dereferenced directly.
void LBaseGameController::SetBoardUI(records::PinColor defaultColor, records::GameType gameType) {
  boardColors_ = GetBoardColorOrder(defaultColor);
  for (int i = 0; i < 4; ++i) {
    HomePanel& area = *view_.homePanels[static_cast<size_t>(i)];
    area.SetName(std::nullopt);
    area.SetColor(boardColors_[static_cast<size_t>(i)]);
    area.ResetWinPanel();
  }
  for (LPlayerController* seat : gamePlayers_) {
    if (seat->Position() >= 0 && seat->Position() < 4)
      seat->SetPawnColor(boardColors_[static_cast<size_t>(seat->Position())]);
  }
  // Players passing one phone around sit on every side: the far side reads its names upside down.
  const float farSide = gameType == records::GameType::LOCAL ? 180.0f : 0.0f;
  // The angle 0 is written as well, which turns names upright again if the board was set up for
  // pass-and-play before.
  for (int area : {1, 2}) view_.homePanels[static_cast<size_t>(area)]->SetNameRotation(farSide);
  for (LPlayerController* seat : gamePlayers_) {
    if (seat->Position() == 1 || seat->Position() == 2) seat->SetProfileRotation(farSide);
  }
}

// Answers null, with a log entry, for a position outside 0 to 3 or a missing panel; callers test
// for it.
HomePanel* LBaseGameController::GetHomePanel(int position) const {
  if (position < 0 || position >= 4 || !view_.homePanels[static_cast<size_t>(position)]) {
    log::Error("{}::HomePanel Is Empty", "LGameController");
    return nullptr;
  }
  return view_.homePanels[static_cast<size_t>(position)].get();
}

// Missing panels are left out, so an index in the result need not be a board position: without
// panel 1, entry 1 is panel 2.
std::vector<HomePanel*> LBaseGameController::GetAllHomePanel() const {
  std::vector<HomePanel*> all;
  for (const auto& area : view_.homePanels)
    if (area) all.push_back(area.get());
  if (all.empty()) log::Error("{}::HomePanel Is Empty", "LGameController");
  return all;
}

std::vector<Cell*> LBaseGameController::GetPath(int position) const {
  HomePanel* area = GetHomePanel(position);
  return area ? area->GetPath() : std::vector<Cell*>{};
}

// Goes through the view's seats, not gamePlayers_, so it also works before SetGameMaxPlayers.
// SetPlayerPosition shows the needed seats again.
void LBaseGameController::SetDefaultPlayer() {
  for (auto& seat : view_.players) seat->Parts().root->SetActive(false);
}

// Fills both lists in step, so index i means the same seat and place in each. The count is capped
// at four: 2 takes seats 0 and 1, 6 takes four, and 0 or less leaves both lists empty.
void LBaseGameController::SetGameMaxPlayers(int maxPlayer) {
  gamePlayers_.clear();
  playerPositionTransform_.clear();
  for (int i = 0; i < maxPlayer && i < 4; ++i) {
    gamePlayers_.push_back(view_.players[static_cast<size_t>(i)].get());
    playerPositionTransform_.push_back(&view_.places[static_cast<size_t>(i)]);
  }
}

void LBaseGameController::SetPlayerPosition(const std::vector<PlayerPositionModel>& positions) {
  for (const PlayerPositionModel& p : positions) {
    // Pos is an index into gamePlayers_ here, so a position beyond the chosen seat count is
    // skipped and its seat is not shown.
    if (p.Pos < 0 || p.Pos >= static_cast<int>(gamePlayers_.size())) continue;
    LPlayerController* seat = gamePlayers_[static_cast<size_t>(p.Pos)];
    seat->SetPosition(p.Pos);
    seat->Parts().root->SetActive(true);
  }
  SetPlayersTransformPosition(0, true);
  ResetAllPlayer();
}

// Turns the table so that the seat at defaultPosition gets place 0 and the others follow in order.
// With seats 0 to 3 and defaultPosition 2, high is 2, 3 and low is 0, 1; joined they read 2, 3, 0,
// 1, so seat 2 goes to place 0 and seat 1 to place 3.
void LBaseGameController::SetPlayersTransformPosition(int defaultPosition, bool isDefaultSetup) {
  std::vector<LPlayerController*> high, low;
  for (LPlayerController* seat : gamePlayers_) (seat->Position() >= defaultPosition ? high : low).push_back(seat);
  auto byPosition = [](const LPlayerController* a, const LPlayerController* b) { return a->Position() < b->Position(); };
  std::stable_sort(high.begin(), high.end(), byPosition);
  std::stable_sort(low.begin(), low.end(), byPosition);
  high.insert(high.end(), low.begin(), low.end());
  const double time = isDefaultSetup ? 0.0 : 0.1;
  for (size_t i = 0; i < high.size() && i < playerPositionTransform_.size(); ++i) {
    high[i]->MoveToPlace(*playerPositionTransform_[i], time);
  }
}

void LBaseGameController::ResetAllPlayer() {
  for (LPlayerController* seat : gamePlayers_) seat->SetAsDefault();
}

// Clears the seats without a player. SetPlayerData calls this once the local player's seat is
// filled, and that seat is skipped if it counts as a player.
void LBaseGameController::SetPlayerAsEmptyOrTakeSeat() {
  for (LPlayerController* seat : gamePlayers_) {
    if (seat->IsPlayer()) continue;
    seat->SetIsMine(false);
    seat->SetIsPlaying(false);
    seat->SetAsDefault();
  }
}

void LBaseGameController::SetPlayersData(std::vector<records::LPlayerData> list) {
  auto mine = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.UserId == userId_; });
  // Brings the local player to the front and keeps the others in order: A, B, me, C becomes me, A,
  // B, C. That record turns the table and clears empty seats, which is then done before the other
  // seats are filled.
  if (mine != list.end()) std::rotate(list.begin(), mine, mine + 1);
  // SetPawnPosition does not take a pawn at -1 off the active list, so without this a refill would
  // keep pawns that have gone home since.
  ClearActivePawns();
  for (HomePanel* area : GetAllHomePanel()) area->ResetPath();
  for (const records::LPlayerData& data : list) SetPlayerData(&data);
  // Ends up as the highest rank in the list: ranks 0, 2, 1 give 2, and an empty list gives 0.
  gameWinRank_ = 0;
  for (const records::LPlayerData& data : list) gameWinRank_ = std::max(gameWinRank_, data.WinRank);
  context_.scheduler.Invoke(this, "SortAllPawnOnBoard", kSortAfterFill, [this] { SortAllPawnOnBoard(); });
}

// Fills one seat: data first, then the table's turn if it is the local player's, then colour,
// pawns and rank. A null record is ignored; a position outside 0 to 3 is logged and dropped.
void LBaseGameController::SetPlayerData(const records::LPlayerData* data) {
  if (!data) return;
  if (data->Pos < 0 || data->Pos >= 4) {
    log::Error("{}::invalid:::Player Position::::Data \n{}", "LGameController", records::WriteMessage(*data));
    return;
  }
  LPlayerController& seat = *view_.players[static_cast<size_t>(data->Pos)];
  seat.SetData(*data);
  // The id is read back from the seat, so SetData has to come first.
  seat.SetIsMine(seat.UserId() == userId_);
  if (seat.Parts().profileButton) {
    // One binding per seat, however often its player's data comes: a tap opens one card.
    if (profileClicks_.size() < view_.players.size()) profileClicks_.resize(view_.players.size());
    profileClicks_[static_cast<size_t>(data->Pos)] =
        seat.Parts().profileButton->OnClick.Subscribe([this, &seat] { OnClickPlayer(seat); });
  }
  if (seat.IsMine()) {
    SetPlayersTransformPosition(seat.Position(), false);
    SetPlayerAsEmptyOrTakeSeat();
  }
  // Colour and panel are both looked up by HomePosition, so the seat matches the panel that
  // SetBoardUI coloured with the same index.
  if (seat.HomePosition() >= 0 && seat.HomePosition() < 4)
    seat.SetPlayerColor(boardColors_[static_cast<size_t>(seat.HomePosition())]);
  if (HomePanel* area = GetHomePanel(seat.HomePosition())) {
    area->Reset();
    // A record without pawn data counts as an empty list, and no pawn is touched.
    SetPawnPosition(seat, data->PawnData.value_or(std::vector<records::LPawnDataModel>{}), area->GetPath());
  }
  // The rank comes last because it sets the state to WIN, and SetPawnPosition places pawns just
  // for seats that are ACTIVE.
  SetWinRank(records::PlayerRankModel{data->UserId, data->WinRank});
}

// Replaces table_, on which IsLocalGame and IsOnlineGame depend, and passes the turn settings to
// the seats in gamePlayers_, which must be filled by then. StartGame passes table_ itself.
void LBaseGameController::SetTableStructure(const records::TableInfoModel& table) {
  table_ = table;
  if (view_.TxtWinning) {
    // Games on the phone win nothing: the label only shows a prize that exists.
    const std::string amount = table.WinAmt.value_or("");
    shell::SetTr(*view_.TxtWinning, "game.winnings", amount);
    view_.TxtWinning->SetActive(!amount.empty());
  }
  if (view_.TxtGameMode) {
    if (table.gameMode == records::GameMode::QUICK) {
      shell::SetTr(*view_.TxtGameMode, "game.mode_one_goti");
    } else if (table.gameMode == records::GameMode::TWOGOTI) {
      shell::SetTr(*view_.TxtGameMode, "game.mode_two_goti");
    } else {
      shell::SetTr(*view_.TxtGameMode, "game.mode_classic");
    }
  }
  for (LPlayerController* seat : gamePlayers_) {
    seat->SetMaxSkipTurn(table.MaxTurnSkip);
    seat->SetIsEnablePinIndex(table.IsEnablePinIndex);
  }
}

std::vector<LPlayerController*> LBaseGameController::GetAllPlayers() const { return gamePlayers_; }

// Sorted by Position, an order that GetActivePlayers inherits. The list is a snapshot, so a caller
// may change seat states while walking through it.
std::vector<LPlayerController*> LBaseGameController::GetPlayers() const {
  std::vector<LPlayerController*> seated;
  for (LPlayerController* seat : gamePlayers_)
    if (seat->IsPlayer()) seated.push_back(seat);
  std::stable_sort(seated.begin(), seated.end(), [](auto* a, auto* b) { return a->Position() < b->Position(); });
  return seated;
}

std::vector<LPlayerController*> LBaseGameController::GetActivePlayers() const {
  std::vector<LPlayerController*> active;
  for (LPlayerController* seat : GetPlayers())
    if (seat->State() == records::PlayerState::ACTIVE) active.push_back(seat);
  return active;
}

// A non-empty id decides alone: if it is unknown the answer is null, even when pos names a taken
// seat. The position counts only with an empty id, so ("", 2) finds the seat at position 2.
LPlayerController* LBaseGameController::GetPlayer(const std::string& userId, int pos) const {
  if (!userId.empty()) {
    for (LPlayerController* seat : gamePlayers_)
      if (seat->UserId() == userId) return seat;
    return nullptr;
  }
  if (pos < 0) return nullptr;
  for (LPlayerController* seat : gamePlayers_)
    if (seat->Position() == pos) return seat;
  return nullptr;
}

// With an empty userId_ the default position -1 applies, and the answer is null.
LPlayerController* LBaseGameController::GetMePlayer() const { return GetPlayer(userId_); }

void LBaseGameController::OnClickPlayer(LPlayerController& /*player*/) {
  // A game on the phone shows no player details; the online table opens them.
}

// Places pawns from their records; entry.Index picks the pawn and entry.Position the cell in path.
// Entries with an index or position out of range are skipped one by one, and the rest still apply.
void LBaseGameController::SetPawnPosition(LPlayerController& player, const std::vector<records::LPawnDataModel>& data,
                                          const std::vector<Cell*>& path) {
  for (const records::LPawnDataModel& entry : data) {
    if (entry.Index < 0 || entry.Index >= static_cast<int>(player.Pawns().size())) continue;
    Pawn& pawn = *player.Pawns()[static_cast<size_t>(entry.Index)];
    pawn.SetUserId(player.UserId());
    if (player.State() != records::PlayerState::ACTIVE) continue;
    // GameStartAnimation reads this flag: once a pawn has been placed from data, it does not send
    // the pawns home.
    isTokenSet_ = true;
    // -1 stands for a pawn still at home: it takes its own spot in the home panel and joins
    // neither a cell nor the active list.
    if (entry.Position == -1) {
      if (HomePanel* area = GetHomePanel(player.HomePosition())) {
        if (auto place = area->GetPawnPosition(pawn.ID())) pawn.PlaceAt(*place);
      }
      pawn.SetAsDefault(false);
      continue;
    }
    if (entry.Position < 0 || entry.Position >= static_cast<int>(path.size())) continue;
    pawn.SetAsDefault(false);
    pawn.SetPosition(entry.Position);
    Cell& cell = *path[static_cast<size_t>(entry.Position)];
    pawn.PlaceAt(cell.Position());
    pawn.SetCellId(cell.Id());
    pawn.SetSortIndexOnBoard(cell.SortIndex());
    pawn.SetIsSafe(cell.IsSafe());
    // The winning index is 56, so a path needs at least 57 cells for a pawn there to pass the
    // range test above.
    pawn.SetIsWin(entry.Position == TotalPosition);
    cell.AddPinToTile(pawn);
    if (IsLocalGame()) ManageActivePawns(pawn, false);
  }
}

// Visits ACTIVE seats, so states must be set before the call. Without a home panel the pawns are
// still reset but not moved.
void LBaseGameController::SetPawnDefaultPosition() {
  for (LPlayerController* seat : GetActivePlayers()) {
    HomePanel* area = GetHomePanel(seat->HomePosition());
    for (Pawn* pawn : seat->Pawns()) {
      if (area) {
        if (auto place = area->GetPawnPosition(pawn->ID())) pawn->PlaceAt(*place);
      }
      pawn->SetAsDefault(false);
    }
  }
}

namespace {

// Drawing order of the pawns on the board: by their place on the board, then within their cell;
// equal ones keep the table's order.
bool DrawnBefore(const Pawn& a, const Pawn& b) {
  // The place within the cell counts only on a tie: a pawn at board index 3, cell index 2 is drawn
  // before one at 4, 0.
  if (a.SortIndexOnBoard() != b.SortIndexOnBoard()) return a.SortIndexOnBoard() < b.SortIndexOnBoard();
  return a.SortIndexOnCell() < b.SortIndexOnCell();
}

// The pawns on the board in that order. Inserting each in place sorts the few pawns without the
// buffer a stable sort takes.
std::vector<Pawn*> PawnsInDrawOrder(const std::vector<Pawn*>& pawns) {
  auto before = [](const Pawn* a, const Pawn* b) { return DrawnBefore(*a, *b); };
  std::vector<Pawn*> onBoard;
  onBoard.reserve(pawns.size());
  for (Pawn* p : pawns) {
    // upper_bound inserts behind equal pawns, which keeps their order in the table; lower_bound
    // would reverse it.
    if (p->Position() != -1) onBoard.insert(std::upper_bound(onBoard.begin(), onBoard.end(), p, before), p);
  }
  return onBoard;
}

}  // namespace

void LBaseGameController::SortPawnOnBoard(Pawn& pawn) {
  if (pawn.Position() == -1) return;
  // Its place in PawnsInDrawOrder, counted without building it: this runs at every step of a walk.
  int rank = 0;
  // Turns true when the loop reaches the pawn itself, so ties count only if they stand earlier in
  // view_.pawns. If A, the pawn and C tie in that order and D sorts before them, A and D count and
  // C does not: rank 2.
  bool listed = false;
  for (const Pawn* p : view_.pawns) {
    if (p == &pawn) {
      listed = true;
    } else if (p->Position() != -1 && (DrawnBefore(*p, pawn) || (!listed && !DrawnBefore(pawn, *p)))) {
      ++rank;
    }
  }
  // A pawn that is not in view_.pawns has no rank here and keeps its place.
  if (listed) pawn.Node().SetSiblingIndex(FirstPawnSibling() + rank);
}

// Gives the pawns on the board consecutive indices: with first at 4 and three pawns out, they get
// 4, 5 and 6. Pawns at -1 are not assigned one.
void LBaseGameController::SortAllPawnOnBoard() {
  const std::vector<Pawn*> onBoard = PawnsInDrawOrder(view_.pawns);
  const int first = FirstPawnSibling();
  for (size_t rank = 0; rank < onBoard.size(); ++rank) onBoard[rank]->Node().SetSiblingIndex(first + static_cast<int>(rank));
}

// Takes the lowest sibling index among the pawns: 6, 4, 5 give 4. Without pawns it returns the
// child count, one past the last child.
int LBaseGameController::FirstPawnSibling() const {
  int first = static_cast<int>(view_.pawnLayer->ChildCount());
  for (const Pawn* p : view_.pawns) first = std::min(first, p->Node().SiblingIndex());
  return first;
}

// Matches by user id and pawn id, so the pawn's user id must be set first. Erasing before adding
// prevents duplicates and moves a pawn that is added again to the end; removing one that is not
// listed changes nothing.
void LBaseGameController::ManageActivePawns(Pawn& pawn, bool isRemove) {
  auto same = [&](const Pawn* p) { return p->UserId() == pawn.UserId() && p->ID() == pawn.ID(); };
  gameActivePawns_.erase(std::remove_if(gameActivePawns_.begin(), gameActivePawns_.end(), same),
                         gameActivePawns_.end());
  if (!isRemove) gameActivePawns_.push_back(&pawn);
}

// Rank 0 means no rank yet. A missing user id becomes an empty one, for which GetPlayer answers
// null, so nothing changes.
void LBaseGameController::SetWinRank(const records::PlayerRankModel& rank) {
  if (rank.Rank == 0) return;
  LPlayerController* seat = GetPlayer(rank.UserId.value_or(""));
  if (!seat) return;
  seat->SetState(records::PlayerState::WIN);
  seat->SetRank(rank.Rank);
  if (HomePanel* area = GetHomePanel(seat->HomePosition())) area->SetRank(rank.Rank);
}

void LBaseGameController::ResetEnabledPawn(LPlayerController& player) {
  for (Pawn* pawn : player.Pawns())
    if (pawn->IsEnable()) pawn->Reset();
}

}  // namespace ludo::table
