#include "rules/Game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "rules/Simulation.h"

namespace ludo::rules {
namespace {

// A game whose values the test chooses: the drawn value is replaced by the scripted one, as if the
// die had shown it.
class ScriptedGame : public ::testing::Test {
 protected:
  void Start(int players) {
    game_.emplace(GameSetup::ForPlayers(players));
  }
  LocalGame& game() { return *game_; }

  // Gives the next turn and checks whose it is.
  TurnStart Turn(int expectedPos) {
    auto turn = game().GetPlayerTurn(rng_);
    EXPECT_TRUE(turn.has_value());
    if (!turn) return {};
    EXPECT_EQ(turn->Pos, expectedPos);
    return *turn;
  }
  // Rolls `value` and plays `pawn` (the first candidate when none is named).
  std::optional<MoveResult> Roll(int value, std::optional<int> pawn = std::nullopt) {
    const RollResult roll = game().OnDiceRolled(value);
    if (roll.voidRoll || roll.movable.empty()) return std::nullopt;
    return game().MovePawn(pawn.value_or(roll.movable.candidates.front()), value);
  }

  std::optional<LocalGame> game_;
  Rng rng_{99};
};

TEST_F(ScriptedGame, TwoPlayersSitAtPositionsZeroAndTwoAndTheLocalUserStarts) {
  Start(2);
  EXPECT_TRUE(game().Seat(0).seated && game().Seat(2).seated);
  EXPECT_FALSE(game().Seat(1).seated || game().Seat(3).seated);
  EXPECT_EQ(game().Seat(2).homeArea, 2);
  EXPECT_EQ(game().ActiveCount(), 2);
  Turn(0);
}

TEST_F(ScriptedGame, ThirdSixInARowPassesTheTurnWithoutMoving) {
  Start(2);
  Turn(0);
  ASSERT_TRUE(Roll(6));  // opens a pawn
  EXPECT_TRUE(Turn(0).again);
  ASSERT_TRUE(Roll(6));
  EXPECT_TRUE(Turn(0).again);
  const PawnPositions before = game().Seat(0).pawns;
  const RollResult third = game().OnDiceRolled(6);
  EXPECT_TRUE(third.voidRoll);
  EXPECT_TRUE(third.movable.empty());
  EXPECT_EQ(game().Seat(0).pawns, before);
  EXPECT_FALSE(Turn(2).again);
  EXPECT_EQ(game().Flags().Player6Count, 0);
}

TEST_F(ScriptedGame, SixesAreCountedInARowAcrossACapture) {
  Start(2);
  game().PlacePawns(0, {10, -1, -1, -1});
  game().PlacePawns(2, {46, -1, -1, -1});  // seat 2's index 46 is seat 0's index 20
  Turn(0);
  ASSERT_TRUE(Roll(6, 0));  // 10 -> 16
  Turn(0);
  const auto capture = Roll(4, 0);  // 16 -> 20: captures, and a four ends the run of sixes
  ASSERT_TRUE(capture);
  EXPECT_EQ(capture->captured.size(), 1u);
  EXPECT_EQ(game().Flags().Player6Count, 0);
  EXPECT_TRUE(Turn(0).again);
  ASSERT_TRUE(Roll(6, 0));
  EXPECT_EQ(game().Flags().Player6Count, 1);

  // Six, then a six that captures, then a six: two in a row when the third roll comes.
  Start(2);
  game().PlacePawns(0, {10, -1, -1, -1});
  game().PlacePawns(2, {48, -1, -1, -1});  // seat 0's index 22
  Turn(0);
  ASSERT_TRUE(Roll(6, 0));  // 16
  Turn(0);
  const auto bite = Roll(6, 0);  // 22: captures
  ASSERT_TRUE(bite);
  EXPECT_EQ(bite->captured.size(), 1u);
  EXPECT_TRUE(Turn(0).again);
  EXPECT_EQ(game().Flags().Player6Count, 2);
  EXPECT_TRUE(game().OnDiceRolled(6).voidRoll);
  EXPECT_FALSE(Turn(2).again);
}

TEST_F(ScriptedGame, LandingResolvesCapturesBlocksAndSafeCells) {
  struct Case {
    const char* name;
    PawnPositions opponent;  // seat 2's pawns (its index p is seat 0's index p - 26 on the ring)
    int from, dice;
    std::vector<int> capturedPawns;
  };
  const Case cases[] = {
      {"a lone pawn on an unsafe cell goes home", {40, -1, -1, -1}, 10, 4, {0}},
      {"a block of two stays", {40, 40, -1, -1}, 10, 4, {}},
      {"a start cell is safe", {39, -1, -1, -1}, 9, 4, {}},
      {"a star cell is safe", {47, -1, -1, -1}, 17, 4, {}},
      {"a pawn passed over stays", {40, -1, -1, -1}, 10, 5, {}},
  };
  for (const auto& c : cases) {
    Start(2);
    game().PlacePawns(0, {c.from, -1, -1, -1});
    game().PlacePawns(2, c.opponent);
    Turn(0);
    const auto move = Roll(c.dice, 0);
    ASSERT_TRUE(move) << c.name;
    std::vector<int> captured;
    for (const CapturedPawn& v : move->captured) {
      EXPECT_EQ(v.Pos, 2) << c.name;
      captured.push_back(v.pawnId);
      EXPECT_EQ(game().Seat(2).pawns[static_cast<std::size_t>(v.pawnId)], kYard) << c.name;
    }
    EXPECT_EQ(captured, c.capturedPawns) << c.name;
    EXPECT_EQ(game().Flags().IsPlayerBite, !c.capturedPawns.empty()) << c.name;
    // A capture earns another roll.
    EXPECT_EQ(Turn(c.capturedPawns.empty() ? 2 : 0).again, !c.capturedPawns.empty()) << c.name;
  }
}

// The landing cell's pawns are counted move by move: what a placement, a move or a capture took
// away must not be seen there any more.
TEST_F(ScriptedGame, LandingSeesWhoStandsThereNowNotWhoStoodThere) {
  // Placed again elsewhere: the old cell is empty.
  Start(2);
  game().PlacePawns(2, {40, -1, -1, -1});
  game().PlacePawns(2, {41, -1, -1, -1});
  game().PlacePawns(0, {10, -1, -1, -1});
  Turn(0);
  auto move = Roll(4, 0);  // onto seat 2's 40
  ASSERT_TRUE(move);
  EXPECT_TRUE(move->captured.empty());

  // A block that one pawn leaves is a lone pawn.
  Start(2);
  game().PlacePawns(0, {10, -1, -1, -1});
  game().PlacePawns(2, {40, 40, -1, -1});
  Turn(0);
  ASSERT_TRUE(Roll(2, 0));  // 10 -> 12, the turn passes
  Turn(2);
  ASSERT_TRUE(Roll(1, 1));  // one pawn of the block steps on to 41
  Turn(0);
  move = Roll(2, 0);  // 12 -> 14, seat 2's 40
  ASSERT_TRUE(move);
  ASSERT_EQ(move->captured.size(), 1u);
  EXPECT_EQ(move->captured[0].pawnId, 0);

  // A captured pawn is gone from the cell: the next one there finds only the capturer.
  Start(4);
  game().PlacePawns(0, {17, -1, -1, -1});
  game().PlacePawns(1, {7, -1, -1, -1});   // seat 0's 20
  game().PlacePawns(2, {44, -1, -1, -1});  // seat 0's 18
  Turn(0);
  move = Roll(3, 0);  // captures seat 1's pawn
  ASSERT_TRUE(move);
  ASSERT_EQ(move->captured.size(), 1u);
  Turn(0);
  ASSERT_TRUE(Roll(1, 0));  // 20 -> 21, a star: safe, the turn passes
  Turn(1);
  ASSERT_FALSE(Roll(1));  // nothing out
  Turn(2);
  move = Roll(2, 0);  // 44 -> 46, seat 0's 20: empty now
  ASSERT_TRUE(move);
  EXPECT_TRUE(move->captured.empty());
}

// What the computer sees of its opponents is kept up to date move by move; it must always be what
// the pawns themselves say, wherever the local user sits (the seats' home areas turn with it).
TEST(GameTest, TheComputersViewOfItsOpponentsFollowsEveryMove) {
  for (int local = 0; local < kHomeCount; ++local) {
    for (std::uint64_t seed = 0; seed < 200; ++seed) {
      Rng rng(seed);
      GameSetup setup = GameSetup::ForPlayers(4);
      setup.localPosition = local;
      LocalGame game(setup);
      while (const auto turn = game.GetPlayerTurn(rng)) {
        const RollResult roll = game.OnDiceRolled(turn->DiceNumber);
        if (roll.voidRoll || roll.movable.empty()) continue;
        const int pawn =
            roll.movable.candidates[rng.Below(static_cast<std::uint32_t>(roll.movable.candidates.size()))];
        ASSERT_TRUE(game.MovePawn(pawn, turn->DiceNumber));
        for (int p = 0; p < kHomeCount; ++p) {
          const auto positions = game.OpponentPositions(p);
          const OpponentSet expected(std::span<const int>(positions.data(), positions.size()));
          ASSERT_EQ(game.Opponents(p).Bits(), expected.Bits()) << "seed " << seed << " seat " << p << " local " << local;
        }
      }
    }
  }
}

TEST_F(ScriptedGame, OneLonePawnEachOfTwoOpponentsAreBothCaptured) {
  Start(4);
  // Seat 0's index 20 is seat 1's index 7 and seat 3's index 33.
  game().PlacePawns(0, {17, -1, -1, -1});
  game().PlacePawns(1, {7, -1, -1, -1});
  game().PlacePawns(3, {33, 33 - 1, -1, -1});
  Turn(0);
  const auto move = Roll(3, 0);
  ASSERT_TRUE(move);
  ASSERT_EQ(move->captured.size(), 2u);
  EXPECT_EQ(move->captured[0].Pos, 1);
  EXPECT_EQ(move->captured[1].Pos, 3);
  EXPECT_EQ(game().Seat(1).pawns[0], kYard);
  EXPECT_EQ(game().Seat(3).pawns, (PawnPositions{kYard, 32, -1, -1}));
  EXPECT_TRUE(Turn(0).again);
}

TEST_F(ScriptedGame, ASixWithNothingToMovePassesTheTurn) {
  Start(2);
  game().PlacePawns(0, {52, 53, 54, 56});
  Turn(0);
  const RollResult roll = game().OnDiceRolled(6);
  EXPECT_FALSE(roll.voidRoll);
  EXPECT_TRUE(roll.movable.empty());
  EXPECT_FALSE(Turn(2).again);
}

TEST_F(ScriptedGame, WinBoxGivesAnotherRollUntilThePlayerFinishesAndTheGameEnds) {
  Start(2);
  game().PlacePawns(0, {53, 56, 56, 50});
  Turn(0);
  const auto first = Roll(3, 0);
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->reachedWinBox);
  EXPECT_FALSE(first->finished);
  EXPECT_TRUE(Turn(0).again);
  const auto last = Roll(6, 3);
  ASSERT_TRUE(last);
  EXPECT_TRUE(last->finished);
  EXPECT_EQ(last->rank, 1);
  EXPECT_EQ(game().Seat(0).state, PlayerState::WIN);
  // One active player left: the game is over, the one left over ranks at the table's size.
  EXPECT_FALSE(game().GetPlayerTurn(rng_));
  EXPECT_TRUE(game().IsOver());
  const auto ranking = game().Ranking();
  ASSERT_EQ(ranking.size(), 2u);
  EXPECT_EQ(ranking[0].Pos, 0);
  EXPECT_EQ(ranking[0].Rank, 1);
  EXPECT_EQ(ranking[1].Pos, 2);
  EXPECT_EQ(ranking[1].Rank, 2);
}

TEST_F(ScriptedGame, AFinishedPlayerIsSkippedAndTheOthersPlayOn) {
  Start(4);
  game().PlacePawns(1, {56, 56, 56, 55});
  Turn(0);
  Roll(1);
  Turn(1);
  const auto finish = Roll(1);
  ASSERT_TRUE(finish && finish->finished);
  // The finishing roll earns no extra turn; seat 1 is left out from now on.
  Turn(2);
  Roll(1);
  Turn(3);
  Roll(1);
  Turn(0);
  Roll(1);
  Turn(2);
  EXPECT_EQ(game().ActiveCount(), 3);
}

TEST_F(ScriptedGame, IllegalMovesChangeNothing) {
  Start(2);
  game().PlacePawns(0, {53, -1, 20, 56});
  Turn(0);
  ASSERT_FALSE(game().OnDiceRolled(4).voidRoll);
  const PawnPositions before = game().Seat(0).pawns;
  EXPECT_FALSE(game().MovePawn(0, 4));   // beyond the win box
  EXPECT_FALSE(game().MovePawn(1, 4));   // the yard opens with a six only
  EXPECT_FALSE(game().MovePawn(3, 4));   // already won
  EXPECT_FALSE(game().MovePawn(7, 4));   // no such pawn
  EXPECT_EQ(game().Seat(0).pawns, before);
}

TEST_F(ScriptedGame, OpponentPositionsAreSeenOnTheComputersOwnPath) {
  Start(4);
  game().PlacePawns(1, {0, 52, 56, -1});   // its start is seat 0's 13; its home column is off seat 0's path
  game().PlacePawns(3, {12, 38, -1, -1});  // seat 0's 51 (behind its start) and seat 0's 25
  auto positions = game().OpponentPositions(0);
  std::vector<int> seen(positions.begin(), positions.end());
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<int>{-1, -1, -1, 13, 25}));
  EXPECT_EQ(game().PawnCellId(1, 0), PathCellId(0, 13));
  EXPECT_EQ(game().PawnCellId(1, 3), -1);
}

TEST(GameTest, SeatsTurnSoTheLocalUserSitsAtAreaZero) {
  const int places[] = {HomeAreaFor(2, 2), HomeAreaFor(3, 2), HomeAreaFor(0, 2), HomeAreaFor(1, 2)};
  EXPECT_EQ(std::vector<int>(std::begin(places), std::end(places)), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(HomeAreaFor(0, 0), 0);
  EXPECT_EQ(HomeAreaFor(0, 3), 1);
}

// Turning the table for another local seat changes where everything is drawn, never the game.
TEST(GameTest, TheSameGameWhicheverSeatIsLocal) {
  for (std::uint64_t seed = 1; seed <= 10; ++seed) {
    std::vector<std::vector<std::array<int, 4>>> histories;
    for (int local : {0, 1, 2, 3}) {
      GameSetup setup = GameSetup::ForPlayers(4);
      setup.localPosition = local;
      LocalGame game(setup);
      Rng rng(seed);
      std::vector<std::array<int, 4>> history;  // who moved which pawn where, capturing how many
      while (auto turn = game.GetPlayerTurn(rng)) {
        const RollResult roll = game.OnDiceRolled(turn->DiceNumber);
        if (roll.voidRoll || roll.movable.empty()) continue;
        const int pawn = *game.DecideComputerMove(turn->DiceNumber, roll.movable).choice;
        const auto move = game.MovePawn(pawn, turn->DiceNumber);
        ASSERT_TRUE(move);
        history.push_back({turn->Pos, pawn, move->toPosition, static_cast<int>(move->captured.size())});
      }
      histories.push_back(history);
    }
    for (std::size_t i = 1; i < histories.size(); ++i) EXPECT_EQ(histories[i], histories[0]) << "seed " << seed;
  }
}

TEST(GameTest, TwoPlayerGameAgainstTheComputerRunsToItsResult) {
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    LocalGame game(GameSetup::ForPlayers(2));
    Rng rng(seed);
    int turns = 0;
    while (auto turn = game.GetPlayerTurn(rng)) {
      ASSERT_LT(++turns, 5000) << "seed " << seed;
      const int value = turn->DiceNumber;
      ASSERT_TRUE(value >= 1 && value <= 6);
      const RollResult roll = game.OnDiceRolled(value);
      if (roll.voidRoll || roll.movable.empty()) continue;
      // Position 0 plays like a person picking the first pawn offered; position 2 is the computer.
      const int pawn = turn->Pos == 2 ? *game.DecideComputerMove(value).choice : roll.movable.candidates.front();
      ASSERT_TRUE(game.MovePawn(pawn, value)) << "seed " << seed;
    }
    const auto ranking = game.Ranking();
    ASSERT_EQ(ranking.size(), 2u);
    EXPECT_EQ(ranking[0].Rank, 1);
    EXPECT_EQ(ranking[1].Rank, 2);
    EXPECT_TRUE(AllPawnsWon(game.Seat(ranking[0].Pos).pawns)) << "seed " << seed;
    EXPECT_FALSE(AllPawnsWon(game.Seat(ranking[1].Pos).pawns)) << "seed " << seed;
  }
}

TEST(GameTest, FourPlayerGamesRankEveryoneAndReplayFromTheirSeed) {
  const std::array<SeatPolicy, 4> policies{SeatPolicy::Heuristic, SeatPolicy::Random, SeatPolicy::Heuristic, SeatPolicy::Random};
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    Rng first(seed), again(seed);
    const GameRecord a = SimulateGame(4, policies, first);
    const GameRecord b = SimulateGame(4, policies, again);
    ASSERT_EQ(a.ranking.size(), 4u);
    std::vector<int> ranks, positions;
    for (const RankEntry& e : a.ranking) {
      ranks.push_back(e.Rank);
      positions.push_back(e.Pos);
    }
    EXPECT_EQ(ranks, (std::vector<int>{1, 2, 3, 4})) << "seed " << seed;
    std::sort(positions.begin(), positions.end());
    EXPECT_EQ(positions, (std::vector<int>{0, 1, 2, 3})) << "seed " << seed;
    EXPECT_EQ(a.turns, b.turns);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(a.ranking[i].Pos, b.ranking[i].Pos);
  }
}

}  // namespace
}  // namespace ludo::rules
