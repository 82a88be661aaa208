/*
 * Plays matches through their public calls, from seating and fees through turns, captures and
 * departures to the final ranks, and then through restoring and private tables. Each call returns
 * the events for the phones and the journal step the caller has to carry out. Time moves only
 * through the moments passed in, so a test reaches the next stage by calling Wake with a later
 * one. Most turn tests edit the stored state of a running match to set pawns and value, which
 * makes them independent of what the dice would draw.
 */
#include <gtest/gtest.h>

#include "MatchFixture.h"

namespace ludo::server::testing {
namespace {

TEST(MatchStart, SeatsByJoinOrderSetUpAndStart) {
  Match match(Terms(3), TestSettings(), FixedDice(), "HAND1", kT0);
  for (const char* user : {"a", "b", "c"}) ASSERT_TRUE(match.Join(Player(user), kT0));
  // Terms(3) gives the table three seats, so the fourth Join returns false.
  EXPECT_FALSE(match.Join(Player("d"), kT0)) << "a full table takes nobody";
  std::vector<int> positions;
  for (const auto& seat : match.seats()) positions.push_back(seat.pos);
  EXPECT_EQ(positions, (std::vector<int>{0, 1, 2}));

  // Set-up: the table to the announcer, then seats before player data to everyone.
  const MatchOutput first = match.Init("a", kT0);
  ASSERT_GE(first.events.size(), 3u);
  EXPECT_EQ(first.events[0].code, EventCode::TABLE_INFO);
  EXPECT_EQ(first.events[0].to, "a");
  EXPECT_EQ(first.events[0].data["BetAmount"], 10);
  // The stakes make 30, of which the house keeps 3.
  EXPECT_EQ(first.events[0].data["WinAmount"], 27) << "3 stakes of 10 less the house's 10 %";
  EXPECT_EQ(first.events[1].code, EventCode::SEAT_POSITION);
  EXPECT_EQ(first.events[2].code, EventCode::SET_PLAYER_DATA);
  EXPECT_EQ(first.events[2].data.size(), 3u);
  EXPECT_EQ(first.journal, JournalStep::None) << "nobody else announced yet";

  match.Init("b", kT0);
  const MatchOutput last = match.Init("c", kT0);
  EXPECT_EQ(last.journal, JournalStep::Start) << "every seat taken and announced: the fees are taken";
  const MatchStart start = match.StartRecord();
  // Records count in paise, events in whole units: the stake of 10 is 1000 here and the win amount
  // of 27 is 2700.
  EXPECT_EQ(start.fee_paise, 1000);
  EXPECT_EQ(start.prize_paise, 2700);
  EXPECT_EQ(start.dice_seed.size(), 64u);

  const MatchOutput started = match.FeesTaken(true, {}, kT0);
  EXPECT_EQ(One(started, EventCode::GAME_HAND_ID).data["HandId"], "HAND1");
  EXPECT_TRUE(Has(started, EventCode::GAME_START_RESPONSE));
  // The start delay is 3 s after the fees, so a wake at 2.9 s must not give the turn yet.
  EXPECT_FALSE(Has(match.Wake(At(2.9)), EventCode::SET_PLAYER_TURN)) << "the bets are collected first";
  const MatchOutput turn = match.Wake(At(3));
  const MatchEvent set = One(turn, EventCode::SET_PLAYER_TURN);
  EXPECT_EQ(set.to, "");
  EXPECT_EQ(set.data["UserId"], "a");
  // The value is drawn when the turn starts and is sent with it. The later roll reveals this value
  // and does not draw another.
  EXPECT_EQ(set.data["DiceNumber"], match.dice_value());
  EXPECT_EQ(set.data["ActionTime"], 10);
  EXPECT_EQ(set.data["SetTimer"], true);
}

TEST(MatchStart, ASeatThatCannotPayIsStoodUp) {
  Match match(Terms(2), TestSettings(), FixedDice(), "HAND1", kT0);
  match.Join(Player("a"), kT0);
  match.Join(Player("b"), kT0);
  match.Init("a", kT0);
  ASSERT_EQ(match.Init("b", kT0).journal, JournalStep::Start);
  // The match starts only if every fee was taken. On failure the users who could not pay are
  // named, and the match goes back to waiting with their seats free.
  const MatchOutput out = match.FeesTaken(false, {"b"}, At(1));
  EXPECT_EQ(One(out, EventCode::STANDUP_RESPONSE).data["UserId"], "b");
  EXPECT_EQ(One(out, EventCode::FLASH_MESSAGE).to, "b");
  EXPECT_EQ(One(out, EventCode::GAME_LEAVE_RESPONSE).to, "b") << "its phone goes back to the lobby";
  EXPECT_EQ(out.unseat, (std::vector<std::string>{"b"}));
  EXPECT_EQ(match.phase(), MatchPhase::Waiting);
  EXPECT_TRUE(match.AcceptsPlayers());
}

// One row of the roll table. Pawns hold -1 in the yard and 56 in the win box. The last character
// of a "server moves N" text is read as the pawn's index, so N must be a single digit.
struct RollCase {
  const char* name;
  std::vector<int> pawns;  // the turn holder's
  int value;
  const char* expect;  // "pass", "server moves N", "choose"
};

// The server moves by itself when the choice makes no difference, as with two pawns on one cell.
// It passes when nothing can move: a pawn at 54 with a 5 would reach 59, beyond 56. A six that can
// bring out a pawn is left to the player, even when only one pawn is left.
TEST(MatchTurn, WhatARollLeadsTo) {
  const RollCase cases[] = {
      {"nothing out and no six", {-1, -1, -1, -1}, 3, "pass"},
      {"one pawn on the path", {10, -1, -1, -1}, 3, "server moves 0"},
      {"one pawn left, in the yard, with a six", {56, 56, 56, -1}, 6, "choose"},
      {"a six with all in the yard", {-1, -1, -1, -1}, 6, "choose"},
      {"two pawns on different cells", {10, 20, -1, -1}, 2, "choose"},
      {"two pawns on one cell", {10, 10, -1, -1}, 2, "server moves 0"},
      {"the only pawn cannot go beyond the win box", {54, -1, -1, -1}, 5, "pass"},
  };
  const Match base = Running(Terms(2));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts again from the same base. The opponent's pawns are all in the yard, so no
    // row can end in a capture.
    Match match = Arranged(base, At(5), TurnOf(0, c.value, {c.pawns, {-1, -1, -1, -1}}));
    const MatchOutput out = match.Roll("a", At(6));
    const MatchEvent roll = One(out, EventCode::ON_DICE_ROLL_RESPONSE);
    EXPECT_EQ(roll.except, "a") << "the roller's die already shows it";
    EXPECT_EQ(roll.data["DiceNumber"], c.value);
    const std::string expect = c.expect;
    if (expect == "pass") {
      EXPECT_FALSE(Has(out, EventCode::PAWN_SELECTION_TIMER));
      EXPECT_FALSE(Has(out, EventCode::ON_PAWN_CLICK_RESPONSE));
      // A roll without a move is shown for the walk margin of 0.5 s, so the turn that began at 6 s
      // passes at 6.5 s.
      const MatchOutput next = match.Wake(At(6.5));
      // Neither passing row has a six, so both expect b; the condition covers a row with a six,
      // after which a would roll again.
      EXPECT_EQ(One(next, EventCode::SET_PLAYER_TURN).data["UserId"], c.value == 6 ? "a" : "b");
    } else if (expect == "choose") {
      const MatchEvent timer = One(out, EventCode::PAWN_SELECTION_TIMER);
      // False for a timer that starts with the roll; a player who comes back during the choice
      // gets true.
      EXPECT_EQ(timer.data["IsJoiner"], false);
      EXPECT_EQ(timer.data["ActionTime"], 8);
      EXPECT_FALSE(Has(out, EventCode::ON_PAWN_CLICK_RESPONSE));
    } else {
      const MatchEvent move = One(out, EventCode::ON_PAWN_CLICK_RESPONSE);
      EXPECT_EQ(move.data["Index"], expect.back() - '0');
      // In each row the server moves, the pawn is number 0, so its start is pawns[0]. A row that
      // moves another pawn would need its index used here.
      EXPECT_EQ(move.data["FromPos"], c.pawns[0]);
      EXPECT_EQ(move.data["ToPos"], c.pawns[0] + c.value);
    }
  }
}

// Calls out of turn or out of order are ignored without an answer. The calls are made in sequence
// on one match, so each refusal must also leave the state fit for the next call.
TEST(MatchTurn, OnlyTheTurnHolderRollsAndChoosesAValidPawn) {
  const Match base = Running(Terms(2));
  Match match = Arranged(base, At(5), TurnOf(0, 2, {{10, 20, -1, -1}, {-1, -1, -1, -1}}));
  EXPECT_TRUE(match.Roll("b", At(5)).events.empty());
  EXPECT_TRUE(match.PawnClick("a", 0, At(5)).events.empty()) << "no pawn before the roll";
  ASSERT_TRUE(Has(match.Roll("a", At(5)), EventCode::PAWN_SELECTION_TIMER));
  EXPECT_TRUE(match.Roll("a", At(5)).events.empty()) << "one roll a turn";
  EXPECT_TRUE(match.PawnClick("b", 0, At(6)).events.empty());
  EXPECT_TRUE(match.PawnClick("a", 2, At(6)).events.empty()) << "a pawn in the yard cannot move with a 2";
  // Index 7 lies outside the four pawns, 0 to 3, and must be refused before it is used to look one
  // up.
  EXPECT_TRUE(match.PawnClick("a", 7, At(6)).events.empty());
  const MatchOutput moved = match.PawnClick("a", 1, At(6));
  const MatchEvent move = One(moved, EventCode::ON_PAWN_CLICK_RESPONSE);
  EXPECT_EQ(move.to, "") << "the chooser animates only on the server's answer";
  EXPECT_EQ(move.data["ToPos"], 22);
  EXPECT_EQ(move.data["DiceNumber"], 2);
  EXPECT_EQ(moved.journal, JournalStep::Save);
  // Two steps and the margin, then the next player.
  EXPECT_TRUE(match.Wake(At(6 + 0.7 + 0.49)).events.empty());
  // Two steps of 0.35 s and the margin of 0.5 s make 1.2 s, so the turn changes at 7.2 s. The wake
  // at 7.19 s just above must still be silent.
  EXPECT_EQ(One(match.Wake(At(6 + 1.2)), EventCode::SET_PLAYER_TURN).data["UserId"], "b");
}

TEST(MatchTurn, ThirdSixIsVoidAndPassesTheTurn) {
  const Match base = Running(Terms(2));
  // The last argument says two sixes have already been rolled in this turn, so this one is the
  // third. The pawn at 10 could move six cells, which shows that the roll is void and not merely
  // unplayable.
  Match match = Arranged(base, At(5), TurnOf(0, 6, {{10, -1, -1, -1}, {-1, -1, -1, -1}}, 2));
  const MatchOutput out = match.Roll("a", At(5));
  EXPECT_FALSE(Has(out, EventCode::ON_PAWN_CLICK_RESPONSE));
  EXPECT_FALSE(Has(out, EventCode::PAWN_SELECTION_TIMER));
  EXPECT_EQ(One(match.Wake(At(5.5)), EventCode::SET_PLAYER_TURN).data["UserId"], "b");
}

TEST(MatchTurn, ACaptureSendsThePawnHomeAndGivesAnotherTurn) {
  const Match base = Running(Terms(2));
  // a's index 15 is b's index 41 (b sits two areas on).
  Match match = Arranged(base, At(5), TurnOf(0, 3, {{12, -1, -1, -1}, {41, -1, -1, -1}}));
  // On the 52-cell ring b starts 26 cells after a. Its index 41 is therefore cell 26 + 41 = 67,
  // which is 15 after a full round and the cell a reaches with 12 + 3.
  const MatchOutput out = match.Roll("a", At(5));
  EXPECT_EQ(One(out, EventCode::ON_PAWN_CLICK_RESPONSE).data["ToPos"], 15);
  // The board's seat number is not the position in the match: b is at position 1 in the match but
  // at seat 2 on the board, two areas on from a.
  EXPECT_EQ(match.game()->Seat(2).pawns[0], -1);
  // Three steps, the walk home and the margin.
  EXPECT_TRUE(match.Wake(At(5 + 1.05 + 0.75 + 0.49)).events.empty());
  // The walk of 1.05 s, the capture of 0.75 s and the margin of 0.5 s make 2.3 s. The turn is a's
  // again although it rolled no six, because a capture earns one.
  EXPECT_EQ(One(match.Wake(At(5 + 2.3)), EventCode::SET_PLAYER_TURN).data["UserId"], "a");
}

TEST(MatchTurn, MissedTurnsRemoveThePlayerAndEndTheMatch) {
  Match match = Running(Terms(2));
  // a never rolls: two misses (the table's limit) remove a.
  MatchOutput first = match.Wake(At(13));
  EXPECT_EQ(One(first, EventCode::TURN_SKIP).data["TurnSkiped"], 1);
  // Turns last 10 s and follow each other directly, so the misses fall at 13, 23 and 33 s. Misses
  // are counted for each player, which is why a reaches two only at 33 s.
  EXPECT_EQ(One(first, EventCode::SET_PLAYER_TURN).data["UserId"], "b");
  // b plays nothing either way: its miss passes the turn back.
  MatchOutput b_miss = match.Wake(At(23));
  EXPECT_EQ(One(b_miss, EventCode::TURN_SKIP).data["UserId"], "b");
  const MatchOutput second = match.Wake(At(33));
  const MatchEvent skip = One(second, EventCode::TURN_SKIP);
  EXPECT_EQ(skip.data["UserId"], "a");
  EXPECT_EQ(skip.data["TurnSkiped"], 2);
  EXPECT_EQ(One(second, EventCode::STANDUP_RESPONSE).data["UserId"], "a");
  EXPECT_TRUE(second.unseat.empty()) << "a removed player watches until it leaves";
  const MatchEvent winners = One(second, EventCode::SET_WINNER);
  EXPECT_EQ(winners.data[0]["UserId"], "b");
  // Two stakes of 10 less 10 % leave 18, which the finish record below holds as 1800 paise.
  EXPECT_EQ(winners.data[0]["WinAmt"], 18);
  EXPECT_EQ(winners.data[1]["WinAmt"], 0);
  EXPECT_EQ(second.journal, JournalStep::Finish);
  const MatchFinish finish = match.FinishRecord();
  ASSERT_EQ(finish.ranks.size(), 2u);
  EXPECT_EQ(finish.ranks[0].prize_paise, 1800);
  EXPECT_FALSE(finish.log.empty());
  // Back from the background, it is told the whole picture, the winners too.
  const MatchOutput back = match.Focus("a", At(40));
  // Coming back after the end must show the same winners as the moment of the finish, so the
  // result has to be kept after it was first sent.
  EXPECT_EQ(One(back, EventCode::SET_WINNER).data, winners.data);
  EXPECT_EQ(back.events.back().code, EventCode::ON_APPLICATION_FOCUS_RESPONSE);
  EXPECT_TRUE(Has(match.Leave("a", true, At(41)), EventCode::GAME_LEAVE_RESPONSE));
}

TEST(MatchLeave, ALeaverForfeitsAndTheLastOneLeftWins) {
  Match match = Running(Terms(3));
  const MatchOutput left = match.Leave("b", true, At(4));
  EXPECT_EQ(One(left, EventCode::GAME_LEAVE_RESPONSE).to, "b");
  // The leaver gets its own answer, and the others are told that it stood up.
  EXPECT_EQ(One(left, EventCode::STANDUP_RESPONSE).except, "b");
  EXPECT_FALSE(Has(left, EventCode::SET_WINNER));
  // Although b no longer counts as seated, it is still in the winners' list below. Leaving a
  // running match must not wipe out what the ranking needs.
  EXPECT_FALSE(match.IsSeated("b"));
  // The turn holder leaving passes the turn; then one player is left.
  const MatchOutput last = match.Leave("a", false, At(5));
  const MatchEvent winners = One(last, EventCode::SET_WINNER);
  EXPECT_EQ(winners.data[0]["UserId"], "c");
  EXPECT_EQ(winners.data[1]["UserId"], "a") << "who left later ranks higher";
  EXPECT_EQ(winners.data[2]["UserId"], "b");
}

TEST(MatchLeave, BeforeTheStartASeatIsSimplyFreed) {
  Match match(Terms(2), TestSettings(), FixedDice(), "HAND1", kT0);
  match.Join(Player("a"), kT0);
  const MatchOutput out = match.Leave("a", true, At(1));
  EXPECT_TRUE(Has(out, EventCode::GAME_LEAVE_RESPONSE));
  // Before the start no fee is taken and no rank is due, so the seat disappears from the list
  // instead of being kept for a ranking.
  EXPECT_TRUE(match.seats().empty());
  EXPECT_TRUE(match.AcceptsPlayers());
}

struct EndCase {
  const char* mode;
  std::vector<int> winner;  // a's pawns before a roll of 3 that moves its only movable pawn
  // The roll takes the pawn at 53 to 56, the win box. The match ends if that makes four pawns home
  // in CLASSIC, one in QUICK or two in TWOGOTI.
  bool ends;
};

TEST(MatchEnd, EachModeEndsAtItsPawnCountAndRanksTheOthersByProgress) {
  const EndCase cases[] = {
      {"CLASSIC", {56, 56, 56, 53}, true},
      {"CLASSIC", {56, 56, -1, 53}, false},
      {"QUICK", {53, -1, -1, -1}, true},
      {"TWOGOTI", {56, 53, -1, -1}, true},
      {"TWOGOTI", {53, -1, -1, -1}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + (c.ends ? " ends" : " goes on"));
    // The mode belongs to the table's terms, which a snapshot edit does not touch, so each row
    // needs a base match of its own.
    const Match base = Running(Terms(4, c.mode));
    // b and d have come equally far (ties go to the lower position); c is ahead of both.
    Match match = Arranged(base, At(5), TurnOf(0, 3, {c.winner, {5, 5, -1, -1}, {30, -1, -1, -1}, {10, -1, -1, -1}}));
    const MatchOutput rolled = match.Roll("a", At(5));
    ASSERT_TRUE(Has(rolled, EventCode::ON_PAWN_CLICK_RESPONSE));
    EXPECT_FALSE(Has(rolled, EventCode::SET_WINNER)) << "the walk is shown first";
    // By 10 s the three steps (1.05 s) and the margin (0.5 s) are over, so one wake brings either
    // the winners or the next turn.
    const MatchOutput after = match.Wake(At(10));
    if (!c.ends) {
      EXPECT_FALSE(Has(after, EventCode::SET_WINNER));
      EXPECT_EQ(One(after, EventCode::SET_PLAYER_TURN).data["UserId"], "a") << "a pawn in the win box earns a roll";
      continue;
    }
    const MatchEvent winners = One(after, EventCode::SET_WINNER);
    std::vector<std::string> order;
    for (const auto& w : winners.data) order.push_back(w["UserId"]);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "c", "b", "d"}));
    EXPECT_EQ(winners.data[0]["Rank"], 1);
    // Four stakes of 10 less 10 % make 36, all of it for the first rank.
    EXPECT_EQ(winners.data[0]["WinAmt"], 36);
    EXPECT_EQ(winners.data[3]["Rank"], 4);
    EXPECT_EQ(after.journal, JournalStep::Finish);
  }
}

TEST(MatchTurn, AutoRollAndBotsAreRolledByTheServer) {
  Match match = Running(Terms(2));
  // The switch is part of the seat's stored state, so changing it asks for a Save.
  EXPECT_EQ(match.SetAutoRoll("a", true, At(3.5)).journal, JournalStep::Save);
  const MatchOutput out = match.Wake(At(4.5));
  const MatchEvent roll = One(out, EventCode::ON_DICE_ROLL_RESPONSE);
  EXPECT_EQ(roll.to, "");
  EXPECT_EQ(roll.except, "") << "a roll the server made goes to everyone";
  EXPECT_EQ(roll.data["DiceNumber"], match.dice_value());
}

TEST(MatchBots, AnUnstartedPublicTableIsFilledWithBotsWhoPlay) {
  Match match(Terms(4), TestSettings(), FixedDice(), "HAND1", kT0);
  match.Join(Player("a"), kT0);
  EXPECT_EQ(One(match.Init("a", kT0), EventCode::SET_PRIVATE_GAME_INFO).data["ActionTime"], 30);
  // The table waits 30 s for people, the time the first player was told, so nothing may happen at
  // 29 s.
  EXPECT_TRUE(match.Wake(At(29)).events.empty());
  const MatchOutput filled = match.Wake(At(30));
  ASSERT_EQ(filled.bots.size(), 3u);
  EXPECT_EQ(filled.bots[0].name, "Computer 1");
  EXPECT_EQ(filled.bots[2].pic_url, "comp_3");
  // rfind with start 0 can match only at the front, so 0 means that the id begins with "bot:".
  EXPECT_EQ(filled.bots[0].user_id.rfind("bot:", 0), 0u);
  // Filling the last seats asks for the start in the same answer: bots have nothing to announce,
  // and a has already done so.
  EXPECT_EQ(filled.journal, JournalStep::Start);
  const MatchStart start = match.StartRecord();
  EXPECT_TRUE(start.seats[1].is_bot);
  match.FeesTaken(true, {}, At(30));
  // The bots roll and choose by themselves; the human's turns time out. Play until it ends.
  bool ended = false;
  // The fees were taken at 30 s, so the first turn comes at 33 s. The upper limit makes a match
  // that gets stuck fail the check after the loop instead of running forever.
  for (double t = 33; t < 4000 && !ended; t += 0.25) {
    const MatchOutput out = match.Wake(At(t));
    for (const auto& event : Events(out, EventCode::ON_DICE_ROLL_RESPONSE)) EXPECT_EQ(event.except, "");
    ended = Has(out, EventCode::SET_WINNER);
    if (ended) {
      const MatchEvent winners = One(out, EventCode::SET_WINNER);
      EXPECT_EQ(winners.data[3]["UserId"], "a") << "removed for missed turns";
      EXPECT_EQ(winners.data[0]["WinAmt"], 0) << "a bot wins no money";
    }
  }
  EXPECT_TRUE(ended);
  // The winner is a bot and the only human comes last, so no rank carries a prize.
  for (const auto& rank : match.FinishRecord().ranks) EXPECT_EQ(rank.prize_paise, 0);
}

TEST(MatchReturn, AReturningPlayerGetsTheWholePictureInOrder) {
  const Match base = Running(Terms(2));
  Match match = Arranged(base, At(5), TurnOf(0, 2, {{10, 20, -1, -1}, {-1, -1, -1, -1}}));
  match.Roll("a", At(5));
  const MatchOutput out = match.Focus("a", At(6));
  std::vector<EventCode> codes;
  for (const auto& event : out.events) codes.push_back(event.code);
  // The order is part of the check. The selection timer is in the list only because a has rolled
  // and still has to choose between its pawns at 10 and 20.
  EXPECT_EQ(codes, (std::vector<EventCode>{EventCode::SET_PLAYER_DATA, EventCode::GAME_HAND_ID, EventCode::SET_PLAYER_TURN,
                                           EventCode::PAWN_SELECTION_TIMER, EventCode::SYNC_GAME_DATA,
                                           EventCode::ON_APPLICATION_FOCUS_RESPONSE}));
  EXPECT_EQ(out.events[3].data["IsJoiner"], true);
  // The choice lasts 8 s from the roll at 5 s, so 7 s are left at 6 s. A returning player gets the
  // remaining time, not a new full period.
  EXPECT_EQ(out.events[3].data["ActionTime"], 7);
  EXPECT_EQ(out.events[4].data[0]["PawnData"][1]["Position"], 20);
}

TEST(MatchState, SnapshotAndRestoreMidTurnPlayOnAlike) {
  const Match base = Running(Terms(2));
  Match original = Arranged(base, At(5), TurnOf(0, 6, {{10, 20, -1, -1}, {33, -1, -1, -1}}));
  original.Roll("a", At(5));
  ASSERT_EQ(original.phase(), MatchPhase::Choosing);
  // Both the snapshot and the restore use 6 s. Deadlines are stored relative to now, so another
  // moment for the restore would move the next wake checked below.
  Match restored = *Match::Restore(original.StartRecord(), original.Snapshot(At(6)), TestSettings(), At(6));
  EXPECT_EQ(restored.Snapshot(At(6)), original.Snapshot(At(6)));
  EXPECT_EQ(restored.NextWake(), original.NextWake());
  // Pawn 2 is in the yard and may leave it because the value is a six. The same click goes to both
  // matches.
  const MatchOutput a = original.PawnClick("a", 2, At(7)), b = restored.PawnClick("a", 2, At(7));
  EXPECT_EQ(One(a, EventCode::ON_PAWN_CLICK_RESPONSE).data, One(b, EventCode::ON_PAWN_CLICK_RESPONSE).data);
  // The dice go on from the same roll counter: the next values agree.
  const MatchOutput na = original.Wake(At(20)), nb = restored.Wake(At(20));
  // The next turn's data holds a newly drawn value, so the comparison fails if the restored dice
  // start at another roll.
  EXPECT_EQ(One(na, EventCode::SET_PLAYER_TURN).data, One(nb, EventCode::SET_PLAYER_TURN).data);
  // A state that lacks most of its fields gives no match at all rather than one that is partly
  // filled.
  EXPECT_FALSE(Match::Restore(original.StartRecord(), json{{"phase", "rolling"}}, TestSettings(), At(6)).has_value());
}

TEST(MatchPrivate, ReadyPlayersStartAPrivateTable) {
  TableTerms terms = Terms(4);
  terms.game_type = "PRIVATE";
  terms.is_public = false;
  terms.room_code = "1234567890";
  Match match(terms, TestSettings(), FixedDice(), "HAND1", kT0);
  match.Join(Player("a"), kT0);
  const MatchOutput alone = match.Init("a", kT0);
  EXPECT_EQ(One(alone, EventCode::SET_PRIVATE_GAME_INFO).data["RoomCode"], "1234567890");
  // A player alone has nobody to start with, so the ready button is offered only once b has joined
  // and announced itself.
  EXPECT_FALSE(Has(alone, EventCode::SET_READY_BUTTON_IS_ENABLE));
  match.Join(Player("b"), kT0);
  EXPECT_EQ(One(match.Init("b", kT0), EventCode::SET_READY_BUTTON_IS_ENABLE).data.size(), 2u);
  EXPECT_EQ(One(match.SetReady("a", true, At(1)), EventCode::PLAYER_READY_STATUS_RESPONSE).data["IsReady"], true);
  // The second of two seated players being ready starts the match, though the table has four
  // seats; the empty ones are not waited for.
  EXPECT_EQ(match.SetReady("b", true, At(2)).journal, JournalStep::Start);
  // Two stakes of 10 less 10 % are 18, or 1800 paise. The terms were made for four players with a
  // prize of 36, so it has to be worked out again at the start.
  EXPECT_EQ(match.StartRecord().prize_paise, 1800) << "the prize of the players who sat down";
}

}  // namespace
}  // namespace ludo::server::testing
