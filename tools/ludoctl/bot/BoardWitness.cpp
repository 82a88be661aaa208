/*
 * Replays the server's events on a private model of the table and reports where the two disagree.
 * SetSeats and SetPlayers fill seats_, Turn records whose turn it is and its value, and Roll and
 * Move are compared with that record. Move also works out whether the player earned another turn,
 * which the following Turn uses to predict its holder. After most mismatches the reported state is
 * still adopted, so one difference is not reported again with every later event. Unsure suspends
 * the comparisons with the model until SetPlayers brings fresh data.
 */
#include "bot/BoardWitness.h"

#include <fmt/format.h>

#include "rules/Board.h"

namespace ludoctl::bot {

namespace rules = ludo::rules;
namespace records = ludo::records;

namespace {

std::string Positions(const rules::PawnPositions& pawns) {
  return fmt::format("[{}, {}, {}, {}]", pawns[0], pawns[1], pawns[2], pawns[3]);
}

// Overlays the listed pawns on `pawns`, so the caller decides what unlisted ones become:
// SetPlayers passes a full yard, Sync the current positions. Entries with an index out of range
// are dropped, and a position off the path counts as the yard.
rules::PawnPositions FromPawnData(const std::vector<records::LPawnDataModel>& data, rules::PawnPositions pawns) {
  for (const auto& pawn : data) {
    if (pawn.Index < 0 || pawn.Index >= rules::kPawnsPerPlayer) continue;
    pawns[static_cast<std::size_t>(pawn.Index)] = rules::IsOnPath(pawn.Position) ? pawn.Position : rules::kYard;
  }
  return pawns;
}

}  // namespace

// The mode and the mismatch count survive, so the count runs on over all tables this witness sees.
void BoardWitness::Reset() {
  seats_.clear();
  turn_pos_.reset();
  turn_value_ = 0;
  extra_ = check_next_ = unsure_ = false;
  flags_.Reset();
}

void BoardWitness::Mismatch(const std::string& what) {
  ++mismatches_;
  if (report_) report_(what);
}

BoardWitness::Seat* BoardWitness::SeatAt(int pos) {
  const auto it = seats_.find(pos);
  return it == seats_.end() ? nullptr : &it->second;
}

// One pawn home is enough in QUICK and two in TWOGOTI; CLASSIC leaves the switch and needs all of
// them.
bool BoardWitness::Finished(const Seat& seat) const {
  const int won = rules::CountWonPawns(seat.pawns);
  switch (mode_) {
    case records::GameMode::QUICK: return won >= 1;
    case records::GameMode::TWOGOTI: return won >= 2;
    case records::GameMode::CLASSIC: break;
  }
  return won == rules::kPawnsPerPlayer;
}

// Walks the seats in rising position order, wrapping at the end, and passes over empty, out and
// finished ones. With players at 0 and 2, the search from 0 skips 1 and gives 2. The last step
// comes back to `pos` itself, so a player left alone follows himself.
std::optional<int> BoardWitness::NextAfter(int pos) const {
  for (int step = 1; step <= rules::kHomeCount; ++step) {
    const int next = (pos + step) % rules::kHomeCount;
    const auto it = seats_.find(next);
    if (it != seats_.end() && !it->second.user_id.empty() && !it->second.out && !it->second.finished) return next;
  }
  return std::nullopt;
}

std::optional<int> BoardWitness::PosOf(const std::string& user_id) const {
  for (const auto& [pos, seat] : seats_)
    if (seat.user_id == user_id) return pos;
  return std::nullopt;
}

std::map<int, rules::PawnPositions> BoardWitness::Board() const {
  std::map<int, rules::PawnPositions> board;
  for (const auto& [pos, seat] : seats_)
    if (!seat.user_id.empty()) board[pos] = seat.pawns;
  return board;
}

rules::OpponentSet BoardWitness::OpponentsOf(int pos) const {
  rules::OpponentSet set;
  for (const auto& [other, seat] : seats_) {
    if (other == pos || seat.user_id.empty() || seat.out) continue;
    // Each seat counts along its own path, so a position means nothing to another seat until it is
    // converted to the path of `pos`. Yard pawns are negative and are left out.
    for (int p : seat.pawns)
      if (p >= 0) set.Add(rules::IndexOnOtherPath(p, other, pos));
  }
  return set;
}

void BoardWitness::SetSeats(const std::vector<int>& positions) {
  seats_.clear();
  for (int pos : positions)
    if (pos >= 0 && pos < rules::kHomeCount) seats_[pos].pos = pos;
}

void BoardWitness::SetPlayers(const std::vector<records::LPlayerData>& players, bool compare) {
  for (const auto& player : players) {
    if (player.Pos < 0 || player.Pos >= rules::kHomeCount) {
      Mismatch(fmt::format("player data for a seat at position {}", player.Pos));
      continue;
    }
    Seat& seat = seats_[player.Pos];
    seat.pos = player.Pos;
    const std::string user = player.UserId.value_or("");
    const rules::PawnPositions pawns = FromPawnData(player.PawnData.value_or(std::vector<records::LPawnDataModel>{}), {rules::kYard, rules::kYard, rules::kYard, rules::kYard});
    // Must run before the seat is overwritten below. A seat that was empty or changes its player
    // has no earlier pawns to compare with.
    if (compare && !unsure_ && !seat.user_id.empty() && seat.user_id == user && seat.pawns != pawns)
      Mismatch(fmt::format("player data puts the pawns of seat {} at {}; the moves put them at {}", player.Pos,
                           Positions(pawns), Positions(seat.pawns)));
    // A new player starts in the game, while one who stood up stays out even when his data is sent
    // again.
    if (seat.user_id != user) seat.out = false;
    seat.user_id = user;
    seat.pawns = pawns;
    seat.finished = Finished(seat);
  }
  // The full positions just adopted replace whatever was missed, so checks can resume.
  unsure_ = false;
}

void BoardWitness::Unsure() {
  unsure_ = true;
  check_next_ = false;
}

void BoardWitness::Turn(const records::LTurnModel& turn, bool replay) {
  if (!turn.SetTimer) {  // only the value of the running turn changes
    // An empty turn_pos_ equals no position, so a value that arrives before the first turn is
    // ignored.
    if (turn_pos_ == turn.Pos) turn_value_ = turn.DiceNumber;
    return;
  }
  if (!SeatAt(turn.Pos)) Mismatch(fmt::format("a turn for position {}, where nobody sits", turn.Pos));
  if (!replay && !unsure_ && check_next_ && turn_pos_) {
    const Seat* last = SeatAt(*turn_pos_);
    const std::optional<int> expected =
        extra_ && last && !last->out && !last->finished ? turn_pos_ : NextAfter(*turn_pos_);
    if (expected && *expected != turn.Pos)
      Mismatch(fmt::format("the turn went to position {}; after position {}{} the rules give position {}", turn.Pos,
                           *turn_pos_, extra_ ? " earned another turn" : "'s turn", *expected));
  }
  // The flags last through the extra turns of one player, which lets sixes add up over them; they
  // start afresh only when the turn changes hands.
  if (turn_pos_ != turn.Pos) flags_.Reset();
  turn_pos_ = turn.Pos;
  turn_value_ = turn.DiceNumber;
  extra_ = false;
  // A replayed turn may already have been played in part: the next one is not predicted from it.
  check_next_ = !replay && !unsure_;
  if (turn.DiceNumber < 1 || turn.DiceNumber > 6) Mismatch(fmt::format("a turn with the value {}", turn.DiceNumber));
}

void BoardWitness::Roll(const records::DiceRollData& roll) {
  if (unsure_ || !turn_pos_) return;
  if (roll.Pos != *turn_pos_) Mismatch(fmt::format("position {} rolled during the turn of position {}", roll.Pos, *turn_pos_));
  else if (roll.DiceNumber != turn_value_)
    Mismatch(fmt::format("the roll showed {}; the turn's value was {}", roll.DiceNumber, turn_value_));
}

// Checks the move against the model first, then plays it as reported. The order matters: `pawn`
// refers to the stored position, which the checks need as it was before the move.
void BoardWitness::Move(const records::PawnClickData& move) {
  const auto pos = PosOf(move.UserId.value_or(""));
  Seat* seat = pos ? SeatAt(*pos) : nullptr;
  if (!seat) return Mismatch(fmt::format("a move by {}, who has no seat", move.UserId.value_or("")));
  if (move.Index < 0 || move.Index >= rules::kPawnsPerPlayer)
    return Mismatch(fmt::format("a move of pawn {}, which does not exist", move.Index));
  int& pawn = seat->pawns[static_cast<std::size_t>(move.Index)];
  if (!unsure_) {
    if (turn_pos_ != *pos)
      Mismatch(fmt::format("position {} moved during the turn of position {}", *pos, turn_pos_.value_or(-1)));
    if (move.DiceNumber != turn_value_)
      Mismatch(fmt::format("a move with the value {}; the turn's value was {}", move.DiceNumber, turn_value_));
    if (pawn != move.FromPos)
      Mismatch(fmt::format("pawn {} of position {} moved from {}; it stood at {}", move.Index, *pos, move.FromPos, pawn));
    if (!rules::FindMovablePawns(seat->pawns, move.DiceNumber).candidates.contains(move.Index))
      Mismatch(fmt::format("pawn {} of position {} at {} cannot move with {}", move.Index, *pos, pawn, move.DiceNumber));
    const auto target = rules::MoveTarget(move.FromPos, move.DiceNumber);
    // An unreachable target is an empty optional, which differs from every ToPos and is printed as
    // -1.
    if (target != move.ToPos)
      Mismatch(fmt::format("pawn {} of position {} went from {} to {} with {}; the rules give {}", move.Index, *pos,
                           move.FromPos, move.ToPos, move.DiceNumber, target.value_or(-1)));
  }
  if (!rules::IsOnPath(move.ToPos)) return Mismatch(fmt::format("a move to {}, which is off the path", move.ToPos));
  pawn = move.ToPos;
  // The pawn already stands on its new cell here, so Capture counts it among the pawns there.
  const int captured = Capture(*seat, move.ToPos);
  seat->finished = Finished(*seat);
  // CountSixes stands on the left so that it is called even while unsure; only the report is held
  // back.
  if (rules::CountSixes(flags_, move.DiceNumber) && !unsure_)
    Mismatch(fmt::format("position {} moved on a third six in a row", *pos));
  rules::NoteRollCandidates(flags_, move.DiceNumber, true);
  flags_.IsPlayerBite = captured > 0;
  flags_.IsPlayerPawnInWinBox = rules::IsWin(move.ToPos);
  // Comes last because it decides from the flags set above and from whether the mover has just
  // finished.
  extra_ = rules::TakeExtraTurn(flags_, seat->finished);
}

int BoardWitness::Capture(Seat& mover, int to) {
  if (to < 0 || to > rules::kLastRingIndex) return 0;  // home columns and the win box are the mover's own
  // Path indices differ between seats, so pawns are compared by the board cell they stand on.
  const int cell = rules::PathCellId(mover.pos, to);
  struct Place {
    Seat* seat;
    std::size_t pawn;
  };
  std::vector<int> owners;
  std::vector<Place> places;
  for (auto& [pos, seat] : seats_) {
    if (seat.user_id.empty() || seat.out) continue;
    for (std::size_t i = 0; i < seat.pawns.size(); ++i) {
      const int p = seat.pawns[i];
      if (p < 0 || p > rules::kLastRingIndex || rules::PathCellId(pos, p) != cell) continue;
      // Both lists grow together, so an index returned by FindInsecurePawns into `owners` also
      // finds the pawn in `places`. With owners {0, 2}, a returned 1 sends the pawn of seat 2 to
      // its yard.
      owners.push_back(pos);
      places.push_back({&seat, i});
    }
  }
  const auto captured = rules::FindInsecurePawns<int>(rules::Cell(cell).isSafe, owners, mover.pos);
  for (int index : captured) {
    const Place& place = places[static_cast<std::size_t>(index)];
    place.seat->pawns[place.pawn] = rules::kYard;
  }
  return static_cast<int>(captured.size());
}

void BoardWitness::Skip(const records::TurnSkipDataModel& skip) {
  if (!unsure_ && turn_pos_ && skip.Pos != *turn_pos_)
    Mismatch(fmt::format("position {} missed the turn of position {}", skip.Pos, *turn_pos_));
  // A missed turn earns nothing, so the next turn is expected at the following seat.
  extra_ = false;
}

void BoardWitness::StandUp(int pos) {
  // The pawns keep their positions, but an out seat no longer takes turns, is captured or counts
  // as an opponent.
  if (Seat* seat = SeatAt(pos)) seat->out = true;
}

void BoardWitness::Sync(const std::vector<records::SyncGameDataModel>& seats, bool compare) {
  for (const auto& entry : seats) {
    Seat* seat = SeatAt(entry.Pos);
    if (!seat) {
      Mismatch(fmt::format("a synchronisation for position {}, where nobody sits", entry.Pos));
      continue;
    }
    // Pawns the server does not list keep their known positions, so a partial list causes no
    // mismatch by itself.
    const rules::PawnPositions pawns = FromPawnData(entry.PawnData.value_or(std::vector<records::LPawnDataModel>{}), seat->pawns);
    if (compare && !unsure_ && pawns != seat->pawns)
      Mismatch(fmt::format("the server has the pawns of position {} at {}; the moves put them at {}", entry.Pos,
                           Positions(pawns), Positions(seat->pawns)));
    seat->pawns = pawns;
    seat->finished = Finished(*seat);
  }
}

void BoardWitness::Winners(const std::vector<records::LWinningDataModel>& winners) {
  if (winners.empty()) return Mismatch("a result without players");
  const auto& first = winners.front();
  if (first.Rank != 1) Mismatch(fmt::format("the first of the result has rank {}", first.Rank));
  if (unsure_) return;
  int left = 0;
  for (const auto& [pos, seat] : seats_)
    if (!seat.user_id.empty() && !seat.out) ++left;
  const Seat* winner = SeatAt(first.Pos);
  // With one player left or none, a win needs no pawns home, because the others have gone.
  if (winner && left > 1 && !Finished(*winner))
    Mismatch(fmt::format("position {} won with its pawns at {}, short of the goal", first.Pos, Positions(winner->pawns)));
}

}  // namespace ludoctl::bot
