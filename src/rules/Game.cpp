#include "rules/Game.h"

#include <algorithm>
#include <bit>

namespace ludo::rules {

GameSetup GameSetup::ForPlayers(int players) {
  GameSetup setup;
  if (players == 2) {
    setup.positions = {0, 2};
    setup.maxPlayer = 2;
  } else if (players == 3) {
    setup.positions = {0, 1, 2};
    setup.maxPlayer = 3;
  } else {
    setup.positions = {0, 1, 2, 3};
    setup.maxPlayer = 4;
  }
  return setup;
}

LocalGame::LocalGame(const GameSetup& setup) : setup_(setup), rotation_(std::span<const int>(setup.positions.data(), setup.positions.size())) {
  for (int position : setup_.positions) {
    if (position < 0 || position >= kHomeCount) continue;
    SeatState& seat = seats_[static_cast<std::size_t>(position)];
    seat.seated = true;
    seat.position = position;
    // Seats are turned so that the local user sits at home area 0, the others following in
    // position order.
    seat.homeArea = HomeAreaFor(position, setup_.localPosition);
    paths_[static_cast<std::size_t>(position)] = PathCellIds(seat.homeArea);
    // Every seated player starts the game active with all pawns in the yard.
    seat.state = PlayerState::ACTIVE;
    active_ += 1;
  }
}

std::optional<TurnStart> LocalGame::GetPlayerTurn(Rng& rng) {
  std::optional<TurnStart> turn = NextTurn();
  if (!turn) return turn;
  SeatState& seat = seats_[static_cast<std::size_t>(turn->Pos)];
  const DiceDraw draw = GetDiceValue(seat.dice, HasPawnOut(seat.pawns), rng);
  turn->DiceNumber = draw.value;
  turn->list = draw.list;
  return turn;
}

std::optional<TurnStart> LocalGame::NextTurn() {
  if (over_) return std::nullopt;
  // One active player left (or none, which a sane table never reaches): the game is over.
  if (ActiveCount() <= 1) {
    over_ = true;
    return std::nullopt;
  }
  TurnStart turn;
  const bool currentFinished = current_ && rotation_.IsWin(*current_);
  if (current_ && TakeExtraTurn(flags_, currentFinished, setup_.player6MaxLimit)) {
    turn.again = true;
  } else {
    if (!current_) flags_.Reset();
    current_ = rotation_.ManageTurnList(current_);
    if (!current_) {
      over_ = true;
      return std::nullopt;
    }
  }
  turn.Pos = *current_;
  return turn;
}

void LocalGame::Retire(int position) {
  if (position < 0 || position >= kHomeCount) return;
  SeatState& seat = seats_[static_cast<std::size_t>(position)];
  if (!seat.seated || seat.state != PlayerState::ACTIVE) return;
  seat.pawns = {kYard, kYard, kYard, kYard};
  RecountOccupancy(position);
  seat.state = PlayerState::INACTIVE;
  rotation_.SetWin(position);  // skipped by the rotation like a finished player
  active_ -= 1;
  // A retiring turn holder earns nothing more: the turn passes.
  if (current_ == position) flags_.Reset();
  if (active_ <= 1) over_ = true;
}

void LocalGame::ResumeTurn(int position, const TurnFlags& flags) {
  if (position < 0 || position >= kHomeCount || !seats_[static_cast<std::size_t>(position)].seated) return;
  current_ = position;
  flags_ = flags;
}

RollResult LocalGame::OnDiceRolled(int value) {
  RollResult result;
  if (!current_ || over_) return result;
  if (CountSixes(flags_, value, setup_.player6MaxLimit)) {
    result.voidRoll = true;
    return result;
  }
  result.movable = FindMovablePawns(seats_[static_cast<std::size_t>(*current_)].pawns, value);
  NoteRollCandidates(flags_, value, !result.movable.empty());
  return result;
}

void LocalGame::PlacePawns(int position, const PawnPositions& pawns) {
  if (position < 0 || position >= kHomeCount || !seats_[static_cast<std::size_t>(position)].seated) return;
  SeatState& seat = seats_[static_cast<std::size_t>(position)];
  for (std::size_t i = 0; i < pawns.size(); ++i) seat.pawns[i] = IsOnPath(pawns[i]) ? pawns[i] : kYard;
  RecountOccupancy(position);
}

void LocalGame::EnterCell(int position, int cell) {
  const auto c = static_cast<std::size_t>(cell);
  cellPawns_[c] = static_cast<std::uint16_t>(cellPawns_[c] + (1u << (4 * position)));
  ringCells_[static_cast<std::size_t>(position)] |= std::uint64_t{1} << cell;
}

void LocalGame::LeaveCell(int position, int cell) {
  const auto c = static_cast<std::size_t>(cell);
  cellPawns_[c] = static_cast<std::uint16_t>(cellPawns_[c] - (1u << (4 * position)));
  const bool left = (cellPawns_[c] >> (4 * position) & 0xF) == 0;
  ringCells_[static_cast<std::size_t>(position)] &= ~(static_cast<std::uint64_t>(left) << cell);
}

void LocalGame::RecountOccupancy(int position) {
  const std::uint16_t mine = static_cast<std::uint16_t>(0xFu << (4 * position));
  for (std::uint16_t& count : cellPawns_) count = static_cast<std::uint16_t>(count & ~mine);
  ringCells_[static_cast<std::size_t>(position)] = 0;
  const SeatState& seat = seats_[static_cast<std::size_t>(position)];
  bool off = false;
  for (int p : seat.pawns) {
    if (p >= 0 && p <= kLastRingIndex) EnterCell(position, PathCellId(seat.homeArea, p));
    off |= p > kLastRingIndex;
  }
  offRing_ = (offRing_ & ~(1u << position)) | static_cast<unsigned>(off) << position;
}

std::uint64_t LocalGame::OthersRingCells(int position) const {
  // Empty seats hold no pawns, so the three seats after this one can be merged in as they are.
  const auto seat = static_cast<unsigned>(position);
  return ringCells_[(seat + 1) & 3] | ringCells_[(seat + 2) & 3] | ringCells_[(seat + 3) & 3];
}

int LocalGame::PawnCellId(int position, int pawnId) const {
  const SeatState& seat = seats_[static_cast<std::size_t>(position)];
  const int p = seat.pawns[static_cast<std::size_t>(pawnId)];
  return p == kYard ? -1 : PathCellId(seat.homeArea, p);
}

std::optional<MoveResult> LocalGame::MovePawn(int pawnId, int value) {
  MoveResult move;
  if (!Move<true>(pawnId, value, move)) return std::nullopt;
  return move;
}

bool LocalGame::PlayMove(int pawnId, int value) {
  MoveResult unused;
  return Move<false>(pawnId, value, unused);
}

template <bool kReport>
bool LocalGame::Move(int pawnId, int value, MoveResult& move) {
  if (!current_ || over_ || pawnId < 0 || pawnId >= kPawnsPerPlayer) return false;
  const int position = *current_;
  SeatState& seat = seats_[static_cast<std::size_t>(position)];
  const std::int8_t* path = paths_[static_cast<std::size_t>(position)];
  const int from = seat.pawns[static_cast<std::size_t>(pawnId)];
  const std::optional<int> target = MoveTarget(from, value);
  if (!target) return false;

  seat.pawns[static_cast<std::size_t>(pawnId)] = *target;
  const int cellId = path[*target];
  if constexpr (kReport) {
    move.pawnId = pawnId;
    move.fromPosition = from;
    move.toPosition = *target;
    move.cellId = cellId;
  }
  if (from >= 0 && from <= kLastRingIndex) LeaveCell(position, path[from]);
  const bool onRing = *target <= kLastRingIndex;
  if (onRing) {
    EnterCell(position, cellId);
  } else {
    offRing_ |= 1u << position;
  }

  if (IsWin(*target)) {
    flags_.IsPlayerPawnInWinBox = true;
    if constexpr (kReport) move.reachedWinBox = true;
    if (AllPawnsWon(seat.pawns)) {
      rotation_.SetWin(position);
      gameWinRank_ += 1;
      seat.rank = gameWinRank_;
      seat.state = PlayerState::WIN;
      active_ -= 1;
      if constexpr (kReport) {
        move.finished = true;
        move.rank = seat.rank;
      }
    }
  }

  // Safe cells, home columns and win boxes never see a capture, and mostly nobody else is on the
  // landing cell: one look at the cell's counts settles it.
  if (!onRing || IsSafePathIndex(*target)) return true;
  const unsigned others = cellPawns_[static_cast<std::size_t>(cellId)] & ~(0xFu << (4 * position));
  if (others == 0) return true;

  // A pawn of another player stands on the landing cell when it is at the same cell's index on
  // its own path; one alone there is captured, two or more form a block.
  // Only the seats with a pawn on the cell are looked at (a seat's four bits are its count there).
  for (unsigned rest = others; rest != 0;) {
    const int owner = std::countr_zero(rest) / 4;
    rest &= ~(0xFu << (4 * owner));
    if ((others >> (4 * owner) & 0xF) != 1) continue;
    SeatState& other = seats_[static_cast<std::size_t>(owner)];
    const int index = IndexOnOtherPath(*target, seat.homeArea, other.homeArea);
    int victim = 0;
    while (victim < kPawnsPerPlayer && other.pawns[static_cast<std::size_t>(victim)] != index) ++victim;
    if (victim == kPawnsPerPlayer) continue;
    other.pawns[static_cast<std::size_t>(victim)] = kYard;
    LeaveCell(other.position, cellId);
    if constexpr (kReport) move.captured.push_back({other.position, victim, index});
    flags_.IsPlayerBite = true;
  }
  return true;
}

StaticVector<int, 12> LocalGame::OpponentPositions(int position) const {
  StaticVector<int, 12> result;
  const SeatState& me = seats_[static_cast<std::size_t>(position)];
  for (const SeatState& other : seats_) {
    if (!other.seated || other.position == position) continue;
    for (int p : other.pawns)
      if (p != kYard) result.push_back(IndexOnOtherPath(p, other.homeArea, me.homeArea));
  }
  return result;
}

OpponentSet LocalGame::Opponents(int position) const {
  const std::uint64_t others = OthersRingCells(position);
  const bool off = (offRing_ & ~(1u << position)) != 0;
  // Turn the ring so that bit r is the cell at index r of this seat's path (ring cell 13a + r):
  // the path's start cell, kept with the path.
  constexpr std::uint64_t kRing = (std::uint64_t{1} << kRingLength) - 1;
  const int shift = paths_[static_cast<std::size_t>(position)][0];
  const std::uint64_t mine = ((others >> shift) | (others << (kRingLength - shift))) & kRing;  // shift 0 too
  // Indices 0..50 are on the path; index 51 (behind the start) and other colours' home columns
  // and win boxes are seen as -1.
  constexpr std::uint64_t kOnPath = (std::uint64_t{1} << (kLastRingIndex + 1)) - 1;
  const bool offPath = off | ((mine >> (kLastRingIndex + 1) & 1) != 0);
  return OpponentSet::FromBits(((mine & kOnPath) << 1) | (offPath ? 1 : 0));
}

Decision LocalGame::DecideComputerMove(int value) const {
  if (!current_) return {};
  return DecideComputerMove(value, FindMovablePawns(seats_[static_cast<std::size_t>(*current_)].pawns, value));
}

Decision LocalGame::DecideComputerMove(int value, const MovablePawns& movable) const {
  if (!current_) return {};
  const SeatState& seat = seats_[static_cast<std::size_t>(*current_)];
  return rules::DecideComputerMove(seat.pawns, movable, Opponents(seat.position), value);
}

int LocalGame::ComputerPawn(int value, const MovablePawns& movable) const {
  if (!current_) return -1;
  const SeatState& seat = seats_[static_cast<std::size_t>(*current_)];
  return rules::ComputerPawn(seat.pawns, movable, Opponents(seat.position), value);
}

std::vector<RankEntry> LocalGame::Ranking() const {
  std::vector<RankEntry> ranking;
  ranking.reserve(seats_.size());
  // At most four entries, kept in seat order among equal ranks: an insertion sort is stable and,
  // unlike a library stable sort, needs no buffer of its own for every game simulated.
  for (const SeatState& seat : seats_) {
    if (!seat.seated) continue;
    const RankEntry entry{seat.position, seat.rank != 0 ? seat.rank : setup_.maxPlayer};
    auto at = ranking.end();
    while (at != ranking.begin() && (at - 1)->Rank > entry.Rank) --at;
    ranking.insert(at, entry);
  }
  return ranking;
}

}  // namespace ludo::rules
