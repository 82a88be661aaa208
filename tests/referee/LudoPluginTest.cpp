// The referee in its room, through the hub's own room handling: what the journal has not stored
// yet does not reach the players, wake-ups drive the timers, and the options a server embedded in
// the game is given reach the referee.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <deque>

#include "SlotNumbers.h"
#include "envelope/Envelope.h"
#include "server/Options.h"
#include "server/hub/EventHub.h"
#include "server/referee/RefereeWiring.h"

namespace ludo::server {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// Used by the hub, by Call and by Outlet, which is what lets the test encrypt requests and read
// the answers.
const envelope::Key kKey = envelope::Key::FromText("k3y0fth3v3mbat4bl3sh4r3dw1thsrv9").value();

// A journal that answers only when the test says so, in order.
class HeldJournal : public MatchJournal {
 public:
  // The callback is wrapped to take a single bool, so it fits the same queue as the others. Every
  // method that holds a callback adds one entry to held and one to kinds; the two must stay in
  // step.
  void Start(const MatchStart& start, std::function<void(bool, std::vector<std::string>)> done) override {
    starts.push_back(start);
    held.push_back([done](bool ok) { done(ok, {}); });
    kinds.push_back("start");
  }
  void Save(const std::string&, MatchState state, std::function<void(bool)> done) override {
    saves.push_back(std::move(state));
    held.push_back(std::move(done));
    kinds.push_back("save");
  }
  void Finish(const MatchFinish& finish, std::function<void(bool)> done) override {
    finishes.push_back(finish);
    held.push_back(std::move(done));
    kinds.push_back("finish");
  }
  // Answered at once and not queued, so a refund does not show up in what ReleaseAll returns.
  void Refund(const std::string& hand, std::function<void(bool)> done) override {
    refunds.push_back(hand);
    done(true);
  }
  std::vector<StoredMatch> Unfinished() override { return {}; }
  // Releasing with false means the balance was short. The 240 is the balance reported back, which
  // the power-up test later finds in the buyer's answer. The state is parsed so that tests can
  // look into it.
  void BuyPowerUp(const PowerUpPurchase& purchase, MatchState state, std::function<void(PurchaseOutcome)> done) override {
    purchases.push_back(purchase);
    purchase_states.push_back(json::parse(state.text));
    held.push_back([done](bool ok) { done({ok ? PurchaseOutcome::Status::Bought : PurchaseOutcome::Status::Short, 240}); });
    kinds.push_back("purchase");
  }

  // Answers every held call (and those they lead to); returns their kinds.
  std::vector<std::string> ReleaseAll(bool ok = true) {
    std::vector<std::string> released;
    while (!held.empty()) {
      // The entry leaves both queues before it is called, since the callback may append new
      // entries to them.
      auto done = std::move(held.front());
      held.pop_front();
      released.push_back(kinds.front());
      kinds.pop_front();
      done(ok);
    }
    return released;
  }

  std::deque<std::function<void(bool)>> held;
  std::deque<std::string> kinds;
  std::vector<MatchStart> starts;
  std::vector<MatchState> saves;
  std::vector<PowerUpPurchase> purchases;
  std::vector<json> purchase_states;
  std::vector<MatchFinish> finishes;
  std::vector<std::string> refunds;
};

class Outlet : public HubOutlet {
 public:
  void Send(const std::string& connection, const std::string& method, const std::string& argument) override {
    // Other hub messages are ignored, so the recorded list holds game events alone.
    if (method != "EventResponse") return;
    json plain = json::parse(envelope::ToDecrypt(argument, kKey).value());
    // The event code travels as text and is turned back into a number here; envelopes of another
    // type are dropped.
    if (plain["Type"] == "EVENT") events.push_back({connection, std::stoi(plain["Method"].get<std::string>()), plain["Data"]});
  }
  ConnectionSlot SlotOf(const std::string& connection) override { return slots_.SlotOf(connection); }
  // A broadcast is split into single sends, so tests see it just like a message meant for one
  // player.
  void SendToSlots(std::span<const ConnectionSlot> slots, const std::string& method, const std::string& argument) override {
    for (ConnectionSlot slot : slots) Send(slots_.ConnectionOf(slot), method, argument);
  }

  struct Event {
    std::string connection;
    int code;
    json data;
  };
  // Keeps the order of arrival and repeats, for tests that compare a complete sequence.
  std::vector<int> CodesTo(const std::string& connection) const {
    std::vector<int> codes;
    for (const auto& e : events)
      if (e.connection == connection) codes.push_back(e.code);
    return codes;
  }
  // Looks at everything since the test began. A check that a code has not arrived yet is therefore
  // meaningful only before its first arrival.
  bool Got(const std::string& connection, int code) const {
    for (const auto& e : events)
      if (e.connection == connection && e.code == code) return true;
    return false;
  }
  std::vector<Event> events;

 private:
  ludo::testing::SlotNumbers slots_;
};

class LudoPluginTest : public ::testing::Test {
 protected:
  // Services() already runs in the initializer list and hands out pointers to settings_ and
  // journal_, so both must be declared before rooms_. The hub in turn uses rooms_ and outlet_ and
  // reads the clock through now_.
  LudoPluginTest()
      : rooms_(RefereeRooms(Services())), hub_(kKey, rooms_, outlet_, [this] { return now_; }) {
    // A session counts as valid when the Guid is "g-" followed by the user id, which is what Sit
    // and SitPrivate send.
    hub_.check_session = [](const records::Actor& actor, std::function<void(bool)> done) {
      done(actor.Guid && *actor.Guid == "g-" + actor.UserId.value_or(""));
    };
  }
  // Also called again by the resume test, which then shares the same settings and journal. The
  // referee gets a pointer to the settings, so a test can still change them before seating
  // players.
  RefereeServices Services() {
    settings_.referee.start_delay = 3;
    settings_.referee.bot_wait_seconds = 0;
    RefereeServices services;
    services.settings = &settings_;
    services.journal = &journal_;
    // Any user id yields a player, answered immediately. The final string is the statistics text
    // that the seat must later carry as HudData.
    services.players = [](const std::string& user, std::function<void(std::optional<MatchPlayer>)> done) {
      done(MatchPlayer{user, "Player " + user, "pic", 250, false, R"({"WinR":"50"})"});
    };
    // A single code is reserved, with a stake of 25; any other code gets no terms.
    services.private_tables = [](const std::string& code, std::function<void(std::optional<PrivateTableTerms>)> done) {
      if (code == "1234567890") return done(PrivateTableTerms{3, 25});
      done(std::nullopt);
    };
    return services;
  }
  // The hub expects an array of arguments, here one encrypted string.
  void Call(const std::string& connection, const std::string& method, const json& plain) {
    hub_.Invoke(connection, method, json::array({envelope::ToEncrypt(plain.dump(), kKey).value()}));
  }
  // Connects the user on its own connection, joins the table and announces itself.
  void Sit(const std::string& user, const std::string& lobby = "ONLINE_CLASSIC_2_10") {
    // The user id doubles as the connection name, so events can be looked up by player.
    Call(user, "ConnectUser", {{"UserId", user}, {"Guid", "g-" + user}});
    json options = {{"MaxPlayers", 2}, {"PlayerTtl", 30}, {"EmptyRoomTtl", 30}};
    json join = {{"lobby", lobby}, {"roomName", "r-" + user}, {"Plugin", "LudoPlugin"}, {"IsPublicRoom", "True"},
                 {"roomOptions", options.dump()}, {"Method", "2"}};
    Call(user, "JoinRoom", join);
    // Method 2 finds an open room if there is one; the first player gets none and asks again with
    // Method 1, which makes it.
    if (rooms_.RoomsOf(user).empty()) {
      join["Method"] = "1";
      Call(user, "JoinRoom", join);
    }
    // A fatal check inside a helper leaves the helper, not the test, but it does prevent front()
    // on an empty list.
    ASSERT_EQ(rooms_.RoomsOf(user).size(), 1u);
    // room_ follows the latest player seated, and Raise sends to that room. After seating somebody
    // elsewhere, earlier players can no longer be addressed through it.
    room_ = rooms_.RoomsOf(user).front();
    Raise(user, 1, {{"UserId", user}});
  }
  // A private table by its code: the first player makes the room, the others join it by name.
  void SitPrivate(const std::string& user, const std::string& code) {
    Call(user, "ConnectUser", {{"UserId", user}, {"Guid", "g-" + user}});
    json options = {{"MaxPlayers", 4}, {"PlayerTtl", 30}, {"EmptyRoomTtl", 30}};
    json join = {{"lobby", "PRIVATE"}, {"roomName", code}, {"Plugin", "LudoPlugin"}, {"IsPublicRoom", "False"},
                 {"roomOptions", options.dump()}, {"Method", "1"}};
    Call(user, "JoinRoom", join);
    // A refused player leaves room_ unchanged and announces nothing.
    if (rooms_.RoomsOf(user).empty()) return;
    room_ = rooms_.RoomsOf(user).front();
    Raise(user, 1, {{"UserId", user}});
  }
  // Needs a seated player first, since the ids come from room_. The referee's answers use the
  // request code plus 100: 10 is answered by 110, 17 by 117, 20 by 120.
  void Raise(const std::string& user, int code, json data) {
    Call(user, "OnRequestEvent",
         {{"Type", "EVENT"}, {"RoomId", room_->id}, {"LobbyId", room_->lobby_id}, {"Method", std::to_string(code)},
          {"Message", nullptr}, {"Data", std::move(data)}, {"Status", false}, {"ActionCode", 0}});
  }
  // The clock moves nowhere else, so the tests need no real waiting. One call fires the wake-ups
  // once; timers that follow one another need several steps.
  void Advance(std::chrono::milliseconds by) {
    now_ += by;
    hub_.FireWakeUps();
  }

  ServerSettings settings_;
  HeldJournal journal_;
  RoomClock::time_point now_ = RoomClock::time_point{} + 1h;
  Outlet outlet_;
  Rooms rooms_;
  EventHub hub_;
  Room* room_ = nullptr;
};

// Follows one match from seating to its first turn and checks at each stage that players hear
// nothing the journal has not confirmed.
TEST_F(LudoPluginTest, NothingGoesOutBeforeTheJournalHasStoredIt) {
  Sit("ann");
  Sit("ben");
  EXPECT_EQ(outlet_.CodesTo("ben"), (std::vector<int>{2, 3, 5, 15})) << "the set-up needs nothing stored";
  EXPECT_EQ(room_->options.MaxPlayers, 2);
  EXPECT_EQ(room_->options.PlayerTtl, settings_.referee.player_ttl_seconds) << "the table's, not the request's";
  ASSERT_EQ(journal_.starts.size(), 1u);
  EXPECT_EQ(journal_.starts[0].seats[0].name, "Player ann");
  // The stake of 10 from the lobby name, in paise: 10 × 100.
  EXPECT_EQ(journal_.starts[0].fee_paise, 1000);
  EXPECT_FALSE(outlet_.Got("ann", 106)) << "no start before the fees are taken";

  EXPECT_EQ(journal_.ReleaseAll(), (std::vector<std::string>{"start", "save"}));
  EXPECT_TRUE(outlet_.Got("ann", 22));
  EXPECT_TRUE(outlet_.Got("ben", 106));

  // The first turn comes by the wake-up the referee asked for, after the bets are collected.
  ASSERT_TRUE(hub_.NextWake().has_value());
  // The three seconds are the start_delay set in Services.
  EXPECT_EQ(*hub_.NextWake(), now_ + 3s);
  // One millisecond short of the wake-up, to pin down the exact moment.
  Advance(2999ms);
  EXPECT_FALSE(outlet_.Got("ann", 7));
  Advance(1ms);
  EXPECT_FALSE(outlet_.Got("ann", 7)) << "the turn waits for its state to be stored";
  journal_.ReleaseAll();
  EXPECT_TRUE(outlet_.Got("ann", 7));
  EXPECT_TRUE(outlet_.Got("ben", 7));
}

TEST_F(LudoPluginTest, EachSaveCarriesTheLogSinceTheLastAndALostOneIsSentAgain) {
  Sit("ann");
  Sit("ben");
  journal_.ReleaseAll();
  Advance(3s);  // the first turn
  // The first save belongs to the start, the second to the first turn.
  ASSERT_EQ(journal_.saves.size(), 2u);
  // A copy, because later saves may move the vector's elements.
  const MatchState turn = journal_.saves.back();
  EXPECT_EQ(turn.log_from, 0u);
  EXPECT_EQ(turn.log_added.substr(0, 1), "T") << turn.log_added;
  EXPECT_FALSE(json::parse(turn.text).contains("log")) << "the state goes without its log";
  journal_.ReleaseAll(false);  // that save is lost

  // The next save (the turn times out) starts where the lost one did.
  for (int i = 0; i < 120 && journal_.saves.size() == 2u; ++i) Advance(1s);
  ASSERT_GT(journal_.saves.size(), 2u);
  // The new piece must begin with the lost one and continue beyond it; rfind with position 0 tests
  // for a prefix. Because the lost save was not confirmed, the offset is still 0.
  const MatchState next = journal_.saves[2];
  EXPECT_EQ(next.log_from, 0u);
  EXPECT_EQ(next.log_added.rfind(turn.log_added, 0), 0u) << next.log_added;
  EXPECT_GT(next.log_added.size(), turn.log_added.size());
  journal_.ReleaseAll();
  // Steps by the second until the next save appears; the bound of 120 turns a missing save into a
  // failure instead of an endless loop.
  for (int i = 0; i < 120 && journal_.saves.size() == 3u; ++i) Advance(1s);
  ASSERT_GT(journal_.saves.size(), 3u);
  EXPECT_EQ(journal_.saves[3].log_from, next.log_from + next.log_added.size()) << "stored: only what is new";
}

TEST_F(LudoPluginTest, APowerUpIsAnsweredOnlyOnceItsPaymentIsStored) {
  // Set before anyone sits down, so the table is made with these terms.
  settings_.referee.even_odd = true;
  settings_.referee.even_odd_cost = 10;
  settings_.referee.even_odd_uses = 4;
  Sit("ann");
  Sit("ben");
  journal_.ReleaseAll();
  Advance(3s);
  journal_.ReleaseAll();
  ASSERT_TRUE(outlet_.Got("ann", 7));
  // The request claims a cost of 1, but the purchase must use the table's 10, which is 1000 paise.
  Raise("ann", 17, {{"UserId", "ann"}, {"EOCost", "1"}});
  ASSERT_EQ(journal_.purchases.size(), 1u);
  EXPECT_EQ(journal_.purchases[0].cost_paise, 1000) << "the table's cost, not the phone's";
  EXPECT_EQ(journal_.purchases[0].user_id, "ann");
  // The state handed over with the payment already contains the four uses, so both can be stored
  // together.
  EXPECT_EQ(journal_.purchase_states[0]["seats"][0]["eo_uses"], 4);
  EXPECT_FALSE(outlet_.Got("ann", 117));
  EXPECT_EQ(journal_.ReleaseAll(), (std::vector<std::string>{"purchase"}));
  ASSERT_TRUE(outlet_.Got("ann", 117));
  EXPECT_FALSE(outlet_.Got("ben", 117)) << "the buyer's alone";
  // The balance comes from the journal's answer and not from a sum made by the referee.
  EXPECT_EQ(outlet_.events.back().data["Coins"], 240);
  EXPECT_EQ(outlet_.events.back().data["EOCount"], 4);

  // A use: the turn's new value to both, the count to its owner, after the state is stored.
  Raise("ann", 18, {{"UserId", "ann"}, {"NumberType", "ODD"}});
  EXPECT_FALSE(outlet_.Got("ann", 118));
  EXPECT_EQ(journal_.ReleaseAll(), (std::vector<std::string>{"save"}));
  ASSERT_TRUE(outlet_.Got("ann", 118));
  EXPECT_FALSE(outlet_.Got("ben", 118));
  const auto& update = outlet_.events;
  // A changed value is sent as another turn event with SetTimer false, which tells it apart from
  // the regular turn. One for each player makes two.
  int odd_turns = 0;
  for (const auto& e : update)
    if (e.code == 7 && e.data["SetTimer"] == false) {
      EXPECT_EQ(e.data["DiceNumber"].get<int>() % 2, 1);
      ++odd_turns;
    }
  EXPECT_EQ(odd_turns, 2) << "ann and ben see the new value";
}

TEST_F(LudoPluginTest, TheWinnerIsAnnouncedOnlyOnceThePrizeIsStored) {
  Sit("ann");
  Sit("ben");
  journal_.ReleaseAll();
  Raise("ben", 10, {{"UserId", "ben"}});  // ben leaves the running match and forfeits
  EXPECT_FALSE(outlet_.Got("ben", 110)) << "the leave is answered once stored";
  // The forfeit ends a two-player match, so the last held request is the finish.
  ASSERT_EQ(journal_.kinds.back(), "finish");
  // The failed attempt must leave both the result and ben's leave unanswered, and still allow
  // another attempt.
  EXPECT_EQ(journal_.ReleaseAll(false), (std::vector<std::string>{"finish"}));
  EXPECT_FALSE(outlet_.Got("ann", 13)) << "a result that was not stored is not announced";
  // The referee tries again.
  Advance(2s);
  ASSERT_EQ(journal_.kinds.size(), 1u);
  journal_.ReleaseAll();
  ASSERT_TRUE(outlet_.Got("ann", 13));
  ASSERT_EQ(journal_.finishes.size(), 2u);
  EXPECT_EQ(journal_.finishes[1].ranks[0].user_id, "ann");
  // Two fees of 1000 paise make 2000, of which the winner gets 1800.
  EXPECT_EQ(journal_.finishes[1].ranks[0].prize_paise, 1800);
  EXPECT_TRUE(outlet_.Got("ben", 110));
  EXPECT_EQ(room_->FindSeat("ann") != nullptr, true);
}

TEST_F(LudoPluginTest, ARunningTableTakesNobodyNewAndOtherLobbiesStillRelay) {
  Sit("ann");
  Sit("ben");
  journal_.ReleaseAll();
  Call("cat", "ConnectUser", {{"UserId", "cat"}, {"Guid", "g-cat"}});
  json options = {{"MaxPlayers", 2}};
  // Just one attempt with Method 2, without the second request that Sit would make, so a full or
  // running table leaves cat without a room.
  Call("cat", "JoinRoom",
       {{"lobby", "ONLINE_CLASSIC_2_10"}, {"roomName", nullptr}, {"Plugin", "LudoPlugin"}, {"IsPublicRoom", "True"},
        {"roomOptions", options.dump()}, {"Method", "2"}});
  EXPECT_TRUE(rooms_.RoomsOf("cat").empty());

  // A room outside the table lobbies has no match: its events go to the other players as sent.
  Sit("dan", "tools");
  Sit("eve", "tools");
  Raise("dan", 12, {{"any", 1}});
  // Event 12 arrives under its own code and not as 112: it was relayed, not answered by a referee.
  EXPECT_TRUE(outlet_.Got("eve", 12));
  EXPECT_TRUE(journal_.held.empty());
}

TEST_F(LudoPluginTest, ATableNumbersItsSeatsForEmojiAndSendsEachPlayersStatistics) {
  Sit("ann");
  Sit("ben");
  const RoomPlugin& table = *room_->plugin;
  EXPECT_TRUE(table.GuardsBroadcasts());
  // With two players the seats are numbered 0 and 2, not 0 and 1.
  EXPECT_TRUE(table.SeatsAt("ann", 0));
  EXPECT_TRUE(table.SeatsAt("ben", 2));
  EXPECT_FALSE(table.SeatsAt("ben", 0));
  EXPECT_FALSE(table.SeatsAt("cat", 1));
  // Without this flag the loop would also pass if no player list had been sent.
  bool sent = false;
  for (const auto& e : outlet_.events) {
    if (e.connection != "ben" || e.code != 5) continue;
    sent = true;
    for (const auto& player : e.data) EXPECT_EQ(player["HudData"], R"({"WinR":"50"})") << player.dump();
  }
  EXPECT_TRUE(sent);
  // A room outside the table lobbies passes its broadcasts on as they come.
  Sit("dan", "tools");
  EXPECT_FALSE(room_->plugin->GuardsBroadcasts());
}

// The terms come from the reservation and not from a lobby name, and the table can start with two
// players although the request allows four.
TEST_F(LudoPluginTest, APrivateTableTakesItsReservationAndStartsWhenEveryoneIsReady) {
  SitPrivate("ann", "1234567890");
  SitPrivate("ben", "1234567890");
  ASSERT_EQ(rooms_.RoomsOf("ben").size(), 1u);
  for (const auto& e : outlet_.events) {
    if (e.code == 15) {
      EXPECT_EQ(e.data["RoomCode"], "1234567890");
    }
  }
  EXPECT_TRUE(outlet_.Got("ann", 19)) << "two players: the ready buttons";
  Raise("ann", 20, {{"UserId", "ann"}, {"IsReady", "True"}});
  EXPECT_TRUE(outlet_.Got("ben", 120));
  // One ready player is not enough; the start is requested with the second.
  EXPECT_TRUE(journal_.starts.empty());
  Raise("ben", 20, {{"UserId", "ben"}, {"IsReady", "True"}});
  ASSERT_EQ(journal_.starts.size(), 1u);
  EXPECT_EQ(journal_.starts[0].game_type, "PRIVATE");
  EXPECT_EQ(journal_.starts[0].fee_paise, 2500);
  // Two stakes of 2500 paise make 5000, and 4500 remain as the prize.
  EXPECT_EQ(journal_.starts[0].prize_paise, 4500) << "two stakes of 25 less the house's share";

  // A code nobody reserved seats nobody.
  SitPrivate("cat", "999");
  // The refused player is sent 110, the same code that answers a leave, and is no longer in any
  // room.
  EXPECT_TRUE(outlet_.Got("cat", 110));
  EXPECT_TRUE(rooms_.RoomsOf("cat").empty());
}

TEST_F(LudoPluginTest, AStoredMatchResumesOrIsRefunded) {
  Sit("ann");
  Sit("ben");
  journal_.ReleaseAll();
  Advance(3s);
  journal_.ReleaseAll();
  const auto* plugin = dynamic_cast<const LudoPlugin*>(room_->plugin.get());
  ASSERT_NE(plugin, nullptr);
  ASSERT_NE(plugin->match(), nullptr);
  // Exactly what a journal would hand back after a restart: the start record and a snapshot taken
  // at the present time.
  const StoredMatch stored{plugin->match()->StartRecord(), plugin->match()->Snapshot(now_)};
  auto resumed = ResumeOrRefund(Services(), stored, now_);
  ASSERT_NE(resumed, nullptr);
  // Phase, turn and dice must match the running match, so players continue with the same throw.
  EXPECT_EQ(resumed->match()->phase(), MatchPhase::Rolling);
  EXPECT_EQ(resumed->match()->turn_pos(), plugin->match()->turn_pos());
  EXPECT_EQ(resumed->match()->dice_value(), plugin->match()->dice_value());
  EXPECT_TRUE(journal_.refunds.empty());

  // A state with a phase but nothing else cannot be rebuilt. The result is then null, and the
  // stakes are refunded under the id of the hand.
  const StoredMatch broken{stored.start, json{{"phase", "rolling"}}};
  EXPECT_EQ(ResumeOrRefund(Services(), broken, now_), nullptr);
  EXPECT_EQ(journal_.refunds, (std::vector<std::string>{stored.start.hand_id}));
}

// Options are name=value texts. Zero is accepted for the bot wait and the start delay, but refused
// for the turn length and the number of skipped turns.
TEST(RefereeOptions, AnEmbeddedServerTakesTheRefereesTimers) {
  auto settings = ParseEmbeddedSettings({"turn-seconds=2.5", "bot-wait-seconds=0", "max-turn-skip=5", "start-delay=0"});
  ASSERT_TRUE(settings.ok()) << settings.error().message;
  EXPECT_DOUBLE_EQ(settings->referee.turn_seconds, 2.5);
  EXPECT_DOUBLE_EQ(settings->referee.bot_wait_seconds, 0);
  EXPECT_EQ(settings->referee.max_turn_skip, 5);
  EXPECT_FALSE(ParseEmbeddedSettings({"turn-seconds=0"}).ok()) << "a turn needs some time";
  EXPECT_FALSE(ParseEmbeddedSettings({"max-turn-skip=0"}).ok());
}

// Without options the power-up is off. Its cost and uses must each be above zero, and the switch
// takes "on" but not an unknown word.
TEST(RefereeOptions, TheEvenOddPowerUpIsOffUnlessOfferedAndTakesItsTerms) {
  auto plain = ParseEmbeddedSettings({});
  ASSERT_TRUE(plain.ok());
  EXPECT_FALSE(plain->referee.even_odd);
  auto offered = ParseEmbeddedSettings({"even-odd=on", "even-odd-cost=25", "even-odd-uses=3"});
  ASSERT_TRUE(offered.ok()) << offered.error().message;
  EXPECT_TRUE(offered->referee.even_odd);
  EXPECT_EQ(offered->referee.even_odd_cost, 25);
  EXPECT_EQ(offered->referee.even_odd_uses, 3);
  EXPECT_FALSE(ParseEmbeddedSettings({"even-odd=maybe"}).ok());
  EXPECT_FALSE(ParseEmbeddedSettings({"even-odd-cost=0"}).ok()) << "a power-up is never free";
  EXPECT_FALSE(ParseEmbeddedSettings({"even-odd-uses=0"}).ok());
}

}  // namespace
}  // namespace ludo::server
