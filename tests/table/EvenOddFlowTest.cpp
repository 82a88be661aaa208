// The even-odd power-up and auto-roll on the online table: buying, the uses shown, asking for a
// parity in one's own turn before the roll, and the resets that must send nothing.
#include "OnlineTableFixture.h"
#include "shell/PreferenceManager.h"

namespace ludo::table::testing {
namespace {

using Strings = std::vector<std::string>;

// Plays the server's side by hand: Seated brings a table to the point where both players sit, and
// Counted sends the later changes of uses and coins. The tests then act through the recorded
// presentation and look at what the table raised.
class EvenOddTableTest : public OnlineTableTest {
 protected:
  // Seated stores a profile in the shared preferences, which would otherwise outlive the test.
  ~EvenOddTableTest() override { shell::PreferenceManager::Detach(); }

  // Joined and seated (U at 0, V at 2) at a table that offers the power-up for 10 coins and 5
  // uses; U has `coins` and `uses` and may buy when `canBuy`.
  void Seated(int uses, bool canBuy = true, double coins = 50) {
    // A failed ASSERT leaves this helper but not the test that called it. to_string writes 9.5 as
    // 9.500000, which JSON still reads as the same number.
    ASSERT_TRUE(shell::PreferenceManager::SetUserProfile(R"({"UserId":"U","UName":"Player U","Coins":)" +
                                                         std::to_string(coins) + "}"));
    Open();
    records::RoomInfo room;
    room.LobbyId = "l1";
    room.RoomId = "r1";
    connection.joins.back().joined(room);
    connection.Send(LEventCode::TABLE_INFO,
                    R"({"LobbyId":"l1","RoomId":"r1","LobbyName":"ONLINE_CLASSIC_2_10","gameType":"ONLINE",)"
                    R"("MaxPlayer":2,"IsEvenOddEnable":true,"EvenOddCost":10,"EvenOddCount":5})");
    connection.Send(LEventCode::SEAT_POSITION, R"([{"Pos":0},{"Pos":2}])");
    // SeatJson returns a closed object, so its last brace is taken off, the two power-up fields
    // are added and the brace is put back.
    std::string mine = SeatJson("U", 0, "ACTIVE", "[5,9,-1,-1]");
    mine.pop_back();
    mine += R"(,"EOCount":)" + std::to_string(uses) + R"(,"IsCanBuyEO":)" + (canBuy ? "true" : "false") + "}";
    connection.Send(LEventCode::SET_PLAYER_DATA, "[" + mine + "," + SeatJson("V", 2, "ACTIVE", "[5,9,-1,-1]") + "]");
    // Whatever was raised while joining is dropped, so a test sees just the events of its own
    // steps.
    connection.raised.clear();
  }
  // Both events carry the same payload, so a test can tell what the table does for a purchase from
  // what it does for a mere count.
  void Counted(int uses, bool purchase, int64_t coins = 0) {
    connection.Send(purchase ? LEventCode::PURCHASES_EVEN_ODD_RESPONSE : LEventCode::UPDATE_EVEN_ODD_COUNT,
                    R"({"UserId":"U","EOCount":)" + std::to_string(uses) + R"(,"Coins":)" + std::to_string(coins) +
                        R"(,"IsCanBuyEO":true})");
  }
};

TEST_F(EvenOddTableTest, TheBuyButtonAsksTheShopOnlyWhenABuyIsPossible) {
  struct Case {
    const char* name;
    int uses;
    bool canBuy;
    double coins;
    const char* toast;  // "" for none
    bool shop;
  };
  // Each later row changes one condition of the first, so a wrong result points to that condition.
  // 9.5 coins fall just short of the cost of 10.
  const Case cases[] = {
      {"no uses, may buy, enough coins", 0, true, 50, "", true},
      {"uses left", 2, true, 50, "", false},
      {"may not buy", 0, false, 50, "Out of Even-Odd Powerups!", false},
      {"too few coins", 0, true, 9.5, "Insufficient coin to subscribe Even-Odd powerups!", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    toasts.clear();
    // One fixture serves all rows, so the recordings of the row before must go, or its shop text
    // would count for this one.
    presentation = RecordingPresentation{};
    Seated(c.uses, c.canBuy, c.coins);
    EXPECT_TRUE(presentation.evenOddShown);
    EXPECT_EQ(presentation.evenOddCount, c.uses);
    ASSERT_TRUE(presentation.buyEvenOdd);
    presentation.buyEvenOdd();
    EXPECT_EQ(toasts, c.toast[0] ? Strings{c.toast} : Strings{});
    EXPECT_EQ(!presentation.shop.empty(), c.shop);
    EXPECT_TRUE(connection.raised.empty()) << "nothing is bought without the player's yes";
    // The old table goes before Seated opens the next one.
    controller_.reset();
  }
  // The cost of 10 and the 5 uses in the question come from the table info that Seated sent. The
  // purchase is raised by subscribe, the player's yes, and carries the cost as a string.
  Seated(0);
  presentation.buyEvenOdd();
  EXPECT_EQ(presentation.shop,
            "Shop: Even-Odd powerups subscription cost is 10Coins.\nYou will get 5 chance to play!\n Do you want to subscribe?");
  presentation.subscribe();
  EXPECT_EQ(connection.RaisedNames(), Strings{"PURCHASES_EVEN_ODD"});
  EXPECT_EQ(connection.LastPayload(), R"({"UserId":"U","EOCost":"10"})");
}

TEST_F(EvenOddTableTest, APurchaseShowsTheUsesStoresTheCoinsAndOpensTheTogglesInOnesTurn) {
  Seated(0);
  connection.Send(LEventCode::SET_PLAYER_TURN, TurnJson("U", 0, 3));
  EXPECT_FALSE(presentation.evenOddUsable) << "nothing to use yet";
  Counted(5, true, 40);
  EXPECT_EQ(presentation.evenOddCount, 5);
  EXPECT_TRUE(presentation.evenOddUsable);
  EXPECT_EQ(toasts, Strings{"Successfully subscribed!"});
  EXPECT_EQ(Seat("U").Coins(), 40);
  auto profile = shell::PreferenceManager::GetUserProfile();
  ASSERT_TRUE(profile && *profile);
  EXPECT_EQ((*profile)->Coins, 40);
  EXPECT_EQ((*profile)->UName.value_or(""), "Player U") << "only the coins change";

  // Another player's turn: not usable; a purchase then leaves them so.
  connection.Send(LEventCode::SET_PLAYER_TURN, TurnJson("V", 2, 3));
  EXPECT_FALSE(presentation.evenOddUsable);
  // A count update this time, with five uses left: having uses does not open the toggles outside
  // the player's own turn.
  Counted(5, false);
  EXPECT_FALSE(presentation.evenOddUsable);
}

TEST_F(EvenOddTableTest, AChoiceIsSentOnceAndTheServersValueShowsOnTheDie) {
  Seated(5);
  connection.Send(LEventCode::SET_PLAYER_TURN, TurnJson("U", 0, 3));
  ASSERT_TRUE(presentation.evenOddUsable);
  presentation.SetEven(true);
  EXPECT_EQ(connection.RaisedNames(), Strings{"SET_EVEN_ODD"});
  EXPECT_EQ(connection.LastPayload(), R"({"UserId":"U","NumberType":"EVEN"})");
  EXPECT_FALSE(presentation.evenOddUsable) << "one choice a turn";
  EXPECT_TRUE(presentation.evenOn) << "the choice stays shown";
  // The server answers the choice with a second turn event for the same player, now with 4 on the
  // die. It must not pass for a new turn, which would allow another choice.
  connection.Send(LEventCode::SET_PLAYER_TURN, TurnJson("U", 0, 4, false));
  Counted(4, false);
  EXPECT_EQ(presentation.evenOddCount, 4);
  EXPECT_FALSE(presentation.evenOddUsable) << "the count does not reopen the turn's choice";
  EXPECT_EQ(Seat("U").diceController().DiceNumber(), 4);
  TapDie("U");
  run_.Advance(1.0);
  EXPECT_FALSE(presentation.evenOn) << "switched off at the roll";
  // Nothing was cleared since the choice, so the list covers the whole turn; a toggle that
  // reported being switched off would add a second SET_EVEN_ODD.
  EXPECT_EQ(connection.RaisedNames(), (Strings{"SET_EVEN_ODD", "ON_DICE_ROLL"})) << "the reset sent nothing";

  // The next turn of the player's own opens them again.
  connection.Send(LEventCode::SET_PLAYER_TURN, TurnJson("U", 0, 2));
  EXPECT_TRUE(presentation.evenOddUsable);
}

TEST_F(EvenOddTableTest, BothOnSendsEvenClearingSendsAllAndResetsSendNothing) {
  Seated(5);
  connection.Send(LEventCode::SET_PLAYER_TURN, TurnJson("U", 0, 3));
  // Set directly, which tells the table nothing, so the event checked below comes from the even
  // toggle alone.
  presentation.oddOn = true;  // on already, as the other toggle's tap finds it
  presentation.SetEven(true);
  EXPECT_EQ(connection.LastPayload(), R"({"UserId":"U","NumberType":"EVEN"})");

  // The choice of this turn is used up, so the next part starts on a new table.
  controller_.reset();
  presentation = RecordingPresentation{};
  Seated(5);
  connection.Send(LEventCode::SET_PLAYER_TURN, TurnJson("U", 0, 3));
  presentation.evenOn = true;
  presentation.SetEven(false);
  EXPECT_EQ(connection.LastPayload(), R"({"UserId":"U","NumberType":"ALL"})");
  EXPECT_TRUE(presentation.evenOddUsable) << "asking for nothing uses nothing";

  // The toggles on, then made unusable by the table: no SET_EVEN_ODD.
  presentation.evenOn = true;
  // Drops the ALL event from above, so the empty list below speaks for the reset alone.
  connection.raised.clear();
  controller_->SetActiveEvenOddPabel(false);
  EXPECT_FALSE(presentation.evenOn);
  EXPECT_FALSE(presentation.evenOddUsable);
  EXPECT_TRUE(connection.raised.empty());
  // With auto-roll on the server rolls at once: nothing to ask.
  connection.Send(LEventCode::SET_PLAYER_TURN, TurnJson("V", 2, 3));
  // Switched on during V's turn, so that U's next turn starts with auto-roll already on.
  presentation.FlipAutoRoll(true);
  connection.Send(LEventCode::SET_PLAYER_TURN, TurnJson("U", 0, 3));
  EXPECT_FALSE(presentation.evenOddUsable);
  // The last use spent: the toggles close and go off.
  presentation.FlipAutoRoll(false);
  // No new turn event came in between: switching auto-roll off is enough to open the toggles
  // within the running turn.
  EXPECT_TRUE(presentation.evenOddUsable);
  presentation.oddOn = true;
  // Still U's turn and no choice made, so it is the count of 0 that closes the toggles.
  Counted(0, false);
  EXPECT_FALSE(presentation.evenOddUsable);
  EXPECT_FALSE(presentation.oddOn);
}

}  // namespace
}  // namespace ludo::table::testing
