// The online table against a scripted room connection: joining, the server's set-up, turns,
// rolls, pawn choices and moves, departures, leaving, and the return after an interruption.
#include <gtest/gtest.h>

#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include "OnlineTableFixture.h"
#include "shell/app/ApplicationManager.h"

namespace ludo::table::testing {
namespace {

using Strings = std::vector<std::string>;

// ---- joining -------------------------------------------------------------------------------

struct JoinCase {
  // Becomes part of the test's name, so it must be unique and made of letters and digits.
  const char* name;
  records::GameType type;
  // Sets IsJoinRoom together with fixed lobby and room ids, as for a room the player picked.
  bool chosenRoom;
  int failures;                                     // joins refused before one succeeds (or all)
  std::vector<std::optional<records::GameJoinMode>> modes;  // the joins tried, in order
  // Read with the same index as `modes`, so both lists need the same length.
  std::vector<bool> publicFlags;
  bool backToLobby;
  Strings toasts;
};

// OnlineTableTest is already a test fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class JoinCases : public OnlineTableTest, public ::testing::WithParamInterface<JoinCase> {};

TEST_P(JoinCases, TriesTheRightJoinsAndAnnouncesItselfOrGoesBack) {
  const JoinCase& c = GetParam();
  records::TableInfoModel table = OnlineTable(c.type);
  table.IsJoinRoom = c.chosenRoom;
  if (c.chosenRoom) {
    table.LobbyId = "l9";
    table.RoomId = "r9";
  }
  Open(table);
  // Each refusal has to be answered before the next join can appear. With one failure, a single
  // join is waiting at first, and its refusal brings the second one.
  for (int refused = 0; refused < c.failures; ++refused) {
    ASSERT_EQ(connection.joins.size(), static_cast<size_t>(refused + 1));
    records::RoomInfo answer;
    answer.Msg = "Table is full";
    connection.joins.back().refused(answer);
  }
  // Also shows that the table stops trying: after two failures there are still two joins and no
  // third.
  ASSERT_EQ(connection.joins.size(), c.modes.size());
  for (size_t i = 0; i < c.modes.size(); ++i) {
    EXPECT_EQ(connection.joins[i].mode, c.modes[i]) << i;
    EXPECT_EQ(connection.joins[i].isPublic, c.publicFlags[i]) << i;
  }
  EXPECT_EQ(presentation.lobbyLoads, c.backToLobby ? 1 : 0);
  // Every refusal above carries the same text, but it is shown only for a chosen room; matchmaking
  // and the creation of a private room fail without a toast.
  EXPECT_EQ(toasts, c.toasts);
  // Once the table has given up there is no join left to succeed, and it must not have announced
  // itself to a room.
  if (c.backToLobby) {
    EXPECT_TRUE(connection.raised.empty());
    return;
  }
  records::RoomInfo room;
  room.LobbyId = "l1";
  room.RoomId = "r1";
  // Put up by hand, so that the check below proves that the successful join takes the loader away.
  presentation.loaderShown = true;
  connection.joins.back().joined(room);
  // The table remembers the room it joined. Events are later filtered against it, and a return
  // after an interruption uses its ids.
  EXPECT_EQ(controller_->Events()->ActiveRoom(), room);
  EXPECT_FALSE(presentation.loaderShown);
  EXPECT_EQ(connection.RaisedNames(), Strings{"GAME_INIT"});
  EXPECT_EQ(connection.LastPayload(), R"({"UserId":"U"})");
}

// The cases differ in their fallback. Matchmaking tries a random join and then creates a table; a
// private room is only created; a chosen room is joined by its ids, with no mode given and no
// second try.
INSTANTIATE_TEST_SUITE_P(
    OnlineFlow, JoinCases,
    ::testing::Values(
        JoinCase{"MatchmakingFindsAFreeTable", records::GameType::ONLINE, false, 0,
                 {records::GameJoinMode::RandomJoin}, {true}, false, {}},
        JoinCase{"MatchmakingCreatesATableWhenNoneIsFree", records::GameType::ONLINE, false, 1,
                 {records::GameJoinMode::RandomJoin, records::GameJoinMode::CreateAndJoin}, {true, true}, false, {}},
        JoinCase{"MatchmakingGivesUpAfterTheCreateFails", records::GameType::ONLINE, false, 2,
                 {records::GameJoinMode::RandomJoin, records::GameJoinMode::CreateAndJoin}, {true, true}, true, {}},
        JoinCase{"APrivateRoomIsCreatedNotPublic", records::GameType::PRIVATE, false, 0,
                 {records::GameJoinMode::CreateAndJoin}, {false}, false, {}},
        JoinCase{"APrivateRoomThatCannotBeCreatedGoesBackSilently", records::GameType::PRIVATE, false, 1,
                 {records::GameJoinMode::CreateAndJoin}, {false}, true, {}},
        JoinCase{"AChosenRoomIsJoinedByItsIds", records::GameType::PRIVATE, true, 0, {std::nullopt}, {false}, false, {}},
        JoinCase{"AChosenRoomThatRefusesSaysWhy", records::GameType::ONLINE, true, 1, {std::nullopt}, {false}, true,
                 {"Table is full"}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(OnlineTableTest, ANewMatchmakingTableGetsAFreshGuidName) {
  Open();
  // One refusal leads from the random join to the creation of a table, which is joins[1] below.
  connection.joins.back().refused(records::RoomInfo{});
  ASSERT_EQ(connection.joins.size(), 2u);
  EXPECT_EQ(connection.joins[1].table.RoomName, "5f0c3a52-9d3e-4b8e-a2f1-0c6d7e8f9a10");
  EXPECT_EQ(connection.joins[1].table.LobbyName, "ONLINE_CLASSIC_2_10");
}

// ---- the room filter and the set-up ----------------------------------------------------------

TEST_F(OnlineTableTest, EventsOfAnotherRoomAreDroppedWhateverTheirCode) {
  // Each of the events sent from the foreign room would leave a visible trace if it were taken: a
  // turn, an empty seat, a left room, a load of the lobby or a hand id. Several codes are used
  // because the filter has to work before any of them is handled.
  Open();
  JoinAndSeat("ACTIVE");
  connection.raised.clear();
  connection.Send(LEventCode::SET_PLAYER_TURN, TurnJson("U", 0, 6), "r-old");
  connection.Send(LEventCode::STANDUP_RESPONSE, R"({"UserId":"V","Pos":2})", "r-old");
  connection.Send(LEventCode::GAME_LEAVE_RESPONSE, "null", "r-old");
  connection.Send(LEventCode::SET_WINNER, R"([{"UserId":"U","Rank":1,"Pos":0}])", "r-old");
  connection.Send(LEventCode::GAME_HAND_ID, R"({"HandId":"H-1"})", "r-old");
  EXPECT_FALSE(controller_->CurrentTurn());
  EXPECT_TRUE(Seat("V").IsPlayer());
  EXPECT_TRUE(connection.calls.empty()) << "no room was left";
  EXPECT_EQ(presentation.lobbyLoads, 0);
  EXPECT_EQ(presentation.handId, "");
  // The same events of the table's own room are taken.
  connection.Send(LEventCode::GAME_HAND_ID, R"({"HandId":"H-1"})");
  // The counterpart to the checks above: the same payload is taken when it comes from the table's
  // own room, so it was the room and not the content that had it dropped.
  EXPECT_EQ(controller_->HandId(), "H-1");
}

TEST_F(OnlineTableTest, PlayersArrivingFillTheMatchmakingCardsAndTheStartPutsPawnsInTheYards) {
  Open();
  EXPECT_TRUE(presentation.searching);
  JoinAndSeat();
  // The numbers count the cards and not the positions: V sits at 2 but fills card 1.
  EXPECT_EQ(presentation.cards, (Strings{"0 Player U", "1 Player V"}));
  // Player data again (a seat changed): the same card, not a new one.
  connection.Send(LEventCode::SET_PLAYER_DATA, "[" + SeatJson("U", 0, "INACTIVE", "[-1,-1,-1,-1]") + "," +
                                                   SeatJson("V", 2, "INACTIVE", "[-1,-1,-1,-1]") + "]");
  EXPECT_EQ(presentation.cards.back(), "1 Player V");
  // The seats were sent as INACTIVE, so it is the start that makes them ACTIVE.
  connection.Send(LEventCode::GAME_START_RESPONSE);
  EXPECT_EQ(Seat("U").State(), records::PlayerState::ACTIVE);
  EXPECT_EQ(Seat("V").State(), records::PlayerState::ACTIVE);
  EXPECT_EQ(Positions("V"), (std::vector<int>{-1, -1, -1, -1}));
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), AUDIO::LETS_PLAY), sounds.end());
  // The first turn takes the matchmaking screen away and brings the menu button.
  connection.Send(LEventCode::SET_PLAYER_TURN, TurnJson("V", 2, 4));
  EXPECT_FALSE(presentation.searching);
  EXPECT_TRUE(controller_->View().BtnMenu->ActiveSelf());
}

TEST_F(OnlineTableTest, PlayerDataOfAGameUnderWayPlacesThePawnsAndTheStartLeavesThem) {
  Open();
  // These seats arrive as ACTIVE with pawns under way. The start response that follows must not
  // put them back into the yard, as that would undo the positions the server has just sent.
  JoinAndSeat("ACTIVE", "[5,-1,12,-1]", "[30,-1,-1,-1]");
  EXPECT_EQ(Positions("U"), (std::vector<int>{5, -1, 12, -1}));
  connection.Send(LEventCode::GAME_START_RESPONSE);
  EXPECT_EQ(Positions("U"), (std::vector<int>{5, -1, 12, -1}));
  EXPECT_EQ(Positions("V"), (std::vector<int>{30, -1, -1, -1}));
}

// ---- turns and rolls -------------------------------------------------------------------------

TEST_F(OnlineTableTest, AValueUpdateChangesOnlyTheDieAndTheRollReportsTheTurnsValue) {
  Open();
  JoinAndSeat("ACTIVE", "[5,9,-1,-1]");
  connection.raised.clear();
  connection.Send(LEventCode::SET_PLAYER_TURN, TurnJson("U", 0, 3));
  LPlayerController& me = Seat("U");
  ASSERT_TRUE(me.diceController().IsInteractable());
  ASSERT_TRUE(me.handIcon().IsActive());
  // The last argument, false, marks this as an update of the value and not a new turn: the die
  // goes from 3 to 6 while everything else on show stays.
  connection.Send(LEventCode::SET_PLAYER_TURN, TurnJson("U", 0, 6, false));
  EXPECT_EQ(me.diceController().DiceNumber(), 6);
  EXPECT_TRUE(me.diceController().IsInteractable()) << "the turn display stays as it was";
  EXPECT_TRUE(me.handIcon().IsActive());
  EXPECT_TRUE(me.Parts().actionTimeLayer->ActiveSelf());
  TapDie("U");
  // Lets the roll's animation end; the pawns are offered only after it.
  run_.Advance(1.0);
  // The die showed the updated value and the choice follows it (a six opens the yard too) ...
  EXPECT_EQ(Offered("U"), (std::vector<int>{0, 1, 2, 3}));
  // ... while the server hears the value the turn began with.
  EXPECT_EQ(connection.RaisedNames(), Strings{"ON_DICE_ROLL"});
  EXPECT_EQ(connection.LastPayload(), R"({"UserId":"U","DiceNumber":"3"})");
  Seat("U").Pawns()[1]->Node().Press();
  // The choice is sent with the 6 the die showed, although the roll was reported with the 3 from
  // the start of the turn. Both numbers travel as strings.
  EXPECT_EQ(connection.LastPayload(), R"({"UserId":"U","Index":"1","DiceNumber":"6"})");
  // The offer ends with the tap itself, before the server has answered.
  EXPECT_TRUE(Offered("U").empty());
}

struct ChoiceCase {
  const char* name;
  const char* pawns;
  int value;
  // Indexes of the pawns that may be tapped; empty when the player has nothing to choose.
  std::vector<int> offered;
};

class ChoiceCases : public OnlineTableTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ChoiceCases, TheLocalRollOffersWhatTheServerWaitsFor) {
  const ChoiceCase& c = GetParam();
  Open();
  JoinAndSeat("ACTIVE", c.pawns);
  connection.Send(LEventCode::SET_PLAYER_TURN, TurnJson("U", 0, c.value));
  TapDie("U");
  run_.Advance(1.0);
  EXPECT_EQ(Offered("U"), c.offered);
}

// With [5,-1,-1,-1] and a 3 only pawn 0 can move, as the yard needs a six, and nothing is offered
// because the server moves it. With [56,56,56,-1] and a 6 there is again one candidate, but it
// stands in the yard, so pawn 3 has to be tapped.
INSTANTIATE_TEST_SUITE_P(
    OnlineFlow, ChoiceCases,
    ::testing::Values(ChoiceCase{"ASinglePawnOnThePathIsTheServersToMove", "[5,-1,-1,-1]", 3, {}},
                      ChoiceCase{"ASinglePawnInTheYardWaitsForItsTap", "[56,56,56,-1]", 6, {3}},
                      ChoiceCase{"SeveralCandidatesAreOffered", "[5,9,-1,-1]", 2, {0, 1}},
                      ChoiceCase{"TwoOnOneCellAreStillOffered", "[5,5,-1,-1]", 2, {0, 1}},
                      ChoiceCase{"NothingMovesNothingIsOffered", "[-1,-1,-1,-1]", 4, {}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(OnlineTableTest, TheServersMoveWalksThePawnToItsTarget) {
  Open();
  JoinAndSeat("ACTIVE", "[5,-1,-1,-1]", "[-1,-1,-1,-1]");
  connection.Send(LEventCode::SET_PLAYER_TURN, TurnJson("U", 0, 3));
  TapDie("U");
  run_.Advance(1.0);
  // The walk starts with this event and not with the roll: a lone pawn on the path is moved by the
  // server, from 5 by 3 to 8.
  connection.Send(LEventCode::ON_PAWN_CLICK_RESPONSE, R"({"UserId":"U","Index":0,"DiceNumber":3,"FromPos":5,"ToPos":8})");
  // At the 0.35 seconds a step measured in the local games, three steps take 1.05 seconds, so the
  // walk is over well within this time.
  run_.Advance(2.0);
  EXPECT_EQ(Positions("U")[0], 8);
  EXPECT_EQ(controller_->CurrentTurn()->UserId, "U") << "the phone takes no next turn";
}

TEST_F(OnlineTableTest, EachPhoneResolvesTheArrivalOfTheServersMoveAndSendsACapturedPawnHome) {
  Open();
  // Opposite seats share the track 26 cells apart: V's 36 is U's 10, neither of them safe.
  JoinAndSeat("ACTIVE", "[7,-1,-1,-1]", "[36,-1,-1,-1]");
  // The event names only the walk and says nothing of a capture. The table has to find V's pawn on
  // the cell itself when U's pawn arrives.
  connection.Send(LEventCode::ON_PAWN_CLICK_RESPONSE, R"({"UserId":"U","Index":0,"DiceNumber":3,"FromPos":7,"ToPos":10})");
  // Long enough for both the walk and the captured pawn's way home.
  run_.Advance(3.0);
  EXPECT_EQ(Positions("U")[0], 10);
  EXPECT_EQ(Positions("V")[0], -1);
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), AUDIO::BITE_PAWN), sounds.end());
}

TEST_F(OnlineTableTest, WithAutoRollTheDieIsNotTappedAndTheServersRollLeadsToTheChoice) {
  Open();
  JoinAndSeat("ACTIVE", "[5,9,-1,-1]");
  connection.raised.clear();
  presentation.FlipAutoRoll(true);
  EXPECT_EQ(connection.RaisedNames(), Strings{"SET_AUTO_DICE_ROLL"});
  EXPECT_EQ(connection.LastPayload(), R"({"UserId":"U","IsDiceAuto":"True"})");
  connection.Send(LEventCode::SET_PLAYER_TURN, TurnJson("U", 0, 4));
  EXPECT_FALSE(Seat("U").diceController().IsInteractable());
  // The tap must leave the list of raised events as it was, with the switch to automatic rolling
  // as its only entry.
  TapDie("U");
  run_.Advance(1.0);
  EXPECT_EQ(connection.RaisedNames(), Strings{"SET_AUTO_DICE_ROLL"}) << "a tap rolls nothing";
  // With automatic rolling the value comes from the server, and this report takes the place of the
  // tap: it starts the animation, and the choice follows when that has ended.
  connection.Send(LEventCode::ON_DICE_ROLL_RESPONSE, R"({"UserId":"U","Pos":0,"DiceNumber":4})");
  EXPECT_TRUE(Offered("U").empty()) << "the choice follows the animation";
  run_.Advance(1.0);
  EXPECT_EQ(Offered("U"), (std::vector<int>{0, 1}));
  // The sprites are indexed by the value itself, so a 4 is found at index 4 and not at 3.
  EXPECT_EQ(Seat("U").diceController().Face(), Seat("U").diceController().normalSprites[4]);
  // Switched off during the next turn of the player's own, the die is theirs to tap again.
  connection.Send(LEventCode::SET_PLAYER_TURN, TurnJson("U", 0, 5));
  EXPECT_FALSE(Seat("U").diceController().IsInteractable());
  presentation.FlipAutoRoll(false);
  EXPECT_EQ(connection.LastPayload(), R"({"UserId":"U","IsDiceAuto":"False"})");
  // Switching off takes effect in the turn under way, with no new turn event: the die can be
  // tapped and the hand shows again.
  EXPECT_TRUE(Seat("U").diceController().IsInteractable());
  EXPECT_TRUE(Seat("U").handIcon().IsActive());
}

TEST_F(OnlineTableTest, AnotherPlayersRollAnimatesTheirDieAndOffersNothingHere) {
  Open();
  JoinAndSeat("ACTIVE", "[5,9,-1,-1]", "[5,9,-1,-1]");
  connection.Send(LEventCode::SET_PLAYER_TURN, TurnJson("V", 2, 2));
  EXPECT_FALSE(Seat("U").diceController().IsInteractable());
  // V's die is driven by the server's report. V's pawns at 5 and 9 could both move, but the choice
  // belongs to V's phone, so none is offered on this one.
  connection.Send(LEventCode::ON_DICE_ROLL_RESPONSE, R"({"UserId":"V","Pos":2,"DiceNumber":2})");
  run_.Advance(1.0);
  EXPECT_EQ(Seat("V").diceController().Face(), Seat("V").diceController().normalSprites[2]);
  EXPECT_TRUE(Offered("V").empty());
  // A report for nobody at the table is ignored.
  connection.Send(LEventCode::ON_DICE_ROLL_RESPONSE, R"({"UserId":"W","Pos":1,"DiceNumber":5})");
}

TEST_F(OnlineTableTest, APawnChoiceReplayedForAReturningPlayerOffersThePawnsAgain) {
  Open();
  JoinAndSeat("ACTIVE", "[5,9,-1,-1]");
  connection.Send(LEventCode::PAWN_SELECTION_TIMER,
                  R"({"UserId":"U","Pos":0,"TableActionTime":15,"ActionTime":7,"DiceNumber":2,"IsJoiner":true})");
  // No frames are run before this check, so a replayed choice appears at once, with the die
  // already showing its value and no roll played again.
  EXPECT_EQ(Offered("U"), (std::vector<int>{0, 1}));
  EXPECT_EQ(Seat("U").diceController().Face(), Seat("U").diceController().normalSprites[2]);
  // Without the replay flag the timer only runs.
  connection.Send(LEventCode::PAWN_SELECTION_TIMER,
                  R"({"UserId":"V","Pos":2,"TableActionTime":15,"ActionTime":15,"DiceNumber":6,"IsJoiner":false})");
  EXPECT_TRUE(Offered("V").empty());
}

TEST_F(OnlineTableTest, MissedTurnsLightTheSkipPips) {
  Open();
  JoinAndSeat("ACTIVE");
  connection.Send(LEventCode::TURN_SKIP, R"({"UserId":"V","Pos":2,"TurnSkiped":2})");
  std::vector<float> lit;
  for (int i = 0; i < 3; ++i) lit.push_back(Seat("V").Parts().skipTurnToggles[static_cast<size_t>(i)]->Opacity());
  // Two missed turns light the first two pips; the third stays at the dimmed 0.35.
  EXPECT_EQ(lit, (std::vector<float>{1.0f, 1.0f, 0.35f}));
}

// ---- departures, messages, waiting room ------------------------------------------------------

struct StandUpCase {
  const char* name;
  const char* state;
  // Follows from the seat's state before the departure: a player who was only waiting leaves no
  // overlay behind.
  bool exitOverlay;
};

class StandUpCases : public OnlineTableTest, public ::testing::WithParamInterface<StandUpCase> {};

TEST_P(StandUpCases, TheSeatEmptiesAndOnlyAPlayerWhoPlayedKeepsTheExitOverlay) {
  const StandUpCase& c = GetParam();
  Open();
  JoinAndSeat(c.state, "[-1,-1,-1,-1]", "[7,-1,-1,-1]");
  LPlayerController& v = Seat("V");
  // Looked up while V is still seated, so that the panel is at hand once the seat has been
  // emptied.
  HomePanel* area = controller_->GetHomePanel(v.HomePosition());
  ASSERT_NE(area, nullptr);
  connection.Send(LEventCode::STANDUP_RESPONSE, R"({"UserId":"V","Pos":2})");
  EXPECT_EQ(area->Parts().exitPanel->ActiveSelf(), c.exitOverlay);
  EXPECT_EQ(area->Parts().name->Value(), "");
  EXPECT_FALSE(v.IsPlayer());
  // One of V's pawns stood at 7, so this shows that the pawns are both sent back to the yard and
  // hidden, not just hidden where they were.
  for (Pawn* pawn : v.Pawns()) {
    EXPECT_EQ(pawn->Position(), -1);
    EXPECT_FALSE(pawn->Node().ActiveSelf());
  }
  // V filled matchmaking card 1, and it is that card which is cleared, not one numbered after
  // position 2.
  EXPECT_EQ(presentation.cards.back(), "1 left");
}

INSTANTIATE_TEST_SUITE_P(OnlineFlow, StandUpCases,
                         ::testing::Values(StandUpCase{"Waiting", "INACTIVE", false},
                                           StandUpCase{"Playing", "ACTIVE", true}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(OnlineTableTest, ServerMessagesPassOrStand) {
  Open();
  JoinAndSeat();
  connection.Send(LEventCode::FLASH_MESSAGE, R"({"MsgType":"Flash","Msg":"Not enough coins"})");
  connection.Send(LEventCode::FLASH_MESSAGE, R"({"MsgType":"Wait","Msg":"Waiting for players"})");
  // The message type decides how the text is shown: Flash goes by, Wait stays.
  EXPECT_EQ(presentation.strip, (Strings{"passing Not enough coins", "standing Waiting for players"}));
}

TEST_F(OnlineTableTest, TheReadyButtonFollowsTheServer) {
  Open(OnlineTable(records::GameType::PRIVATE));
  JoinAndSeat();
  connection.raised.clear();
  // The list covers both players. V is already ready, but the button has to follow the entry of
  // the player at this phone, which is still false.
  connection.Send(LEventCode::SET_READY_BUTTON_IS_ENABLE, R"([{"UserId":"U","IsReady":false},{"UserId":"V","IsReady":true}])");
  EXPECT_TRUE(presentation.readyShown);
  ASSERT_TRUE(presentation.pressReady);
  presentation.pressReady();
  // The press sends the opposite of the current state, so a player who is not ready asks for True.
  EXPECT_EQ(connection.LastPayload(), R"({"UserId":"U","IsReady":"True"})");
  // The server's answer is what the button and the seat are checked against, both showing the
  // player as ready.
  connection.Send(LEventCode::PLAYER_READY_STATUS_RESPONSE, R"({"UserId":"U","IsReady":true})");
  EXPECT_TRUE(presentation.ReadyButtonIsReady());
  EXPECT_TRUE(Seat("U").IsReady());
  connection.Send(LEventCode::GAME_START_RESPONSE);
  EXPECT_FALSE(presentation.readyShown);
  // The start clears the flag as well as hiding the button, so readiness does not carry over into
  // the game.
  EXPECT_FALSE(Seat("U").IsReady());
}

// ---- the end and leaving ---------------------------------------------------------------------

TEST_F(OnlineTableTest, LeavingFromTheMenuAsksTheServerAndItsAnswerLeadsToTheLobby) {
  Open();
  JoinAndSeat("ACTIVE");
  // The menu button comes up with the first turn, so one has to be sent before it can be pressed.
  // That it is V's turn also shows that leaving does not depend on holding the turn.
  connection.Send(LEventCode::SET_PLAYER_TURN, TurnJson("V", 2, 4));
  connection.raised.clear();
  controller_->View().BtnMenu->Press();
  EXPECT_TRUE(connection.raised.empty()) << "the button only opens the menu";
  ASSERT_EQ(presentation.menuType, records::GameType::ONLINE);
  EXPECT_FALSE(presentation.menu.removePlayer) << "nobody is taken out of an online table";
  ASSERT_TRUE(presentation.menu.exit);
  presentation.menu.exit();
  // Unlike a game on the phone, which loads the lobby straight from the menu, an online table
  // sends a request and stays until the response arrives; only then are the room left and the
  // lobby loaded.
  EXPECT_EQ(connection.RaisedNames(), Strings{"GAME_LEAVE_REQUEST"});
  EXPECT_EQ(presentation.lobbyLoads, 0) << "the server's answer decides";
  connection.Send(LEventCode::GAME_LEAVE_RESPONSE);
  EXPECT_EQ(connection.calls, Strings{"LeaveRoom"});
  EXPECT_EQ(presentation.lobbyLoads, 1);
  EXPECT_EQ(presentation.loaderText, "Exit To Lobby");
}

// ---- coming back -----------------------------------------------------------------------------

TEST_F(OnlineTableTest, BackInTheForegroundWithTheConnectionUpOnlyAsksForTheState) {
  Open();
  JoinAndSeat("ACTIVE");
  connection.Send(LEventCode::SET_PLAYER_TURN, TurnJson("U", 0, 4));
  connection.raised.clear();
  // A static event shared by the whole process; the table hears it through its own subscription.
  shell::ApplicationManager::OnApplicationForground.Invoke();
  EXPECT_EQ(connection.RaisedNames(), Strings{"ON_APPLICATION_FOCUS"});
  // The connection is still up, so the room is neither left nor entered again.
  EXPECT_TRUE(connection.calls.empty());
  EXPECT_TRUE(presentation.loaderShown);
  EXPECT_FALSE(Seat("U").handIcon().IsActive()) << "the turn display is hidden meanwhile";
  // Five seconds without an answer must not take the loader away; only the response does.
  run_.Advance(5);
  EXPECT_TRUE(presentation.loaderShown) << "the loader waits for the answer";
  connection.Send(LEventCode::ON_APPLICATION_FOCUS_RESPONSE);
  EXPECT_FALSE(presentation.loaderShown);
}

TEST_F(OnlineTableTest, BackInTheForegroundWithTheConnectionDownAndTheRoomGoneReturnsToTheLobby) {
  Open();
  JoinAndSeat("ACTIVE");
  connection.raised.clear();
  // Both settings are needed: the closed connection forces a full reconnect, and the failing
  // rejoin stands for a room that no longer exists.
  connection.state = ConnectionState::Closed;
  connection.rejoinWorks = false;
  shell::ApplicationManager::OnApplicationForground.Invoke();
  // The order counts: the old connection is dropped before a new one is opened, and the user is
  // announced before the room is entered again with the ids from the first join.
  EXPECT_EQ(connection.calls, (Strings{"Disconnect", "Connect", "ConnectUser U", "ReJoinRoom l1/r1"}));
  // With the room gone there is no state to ask for, so no event is sent before the return to the
  // lobby.
  EXPECT_TRUE(connection.raised.empty());
  EXPECT_EQ(presentation.loaderText, "Loading Data");
  EXPECT_EQ(presentation.lobbyLoads, 1);
}

TEST_F(OnlineTableTest, ARestoredConnectionReentersTheRoomAndAsksForTheState) {
  Open();
  JoinAndSeat("ACTIVE");
  connection.raised.clear();
  ASSERT_TRUE(connection.stateListener);
  // The listener gets the old state first and the new one second. This change ends in Connecting,
  // so nothing may happen yet.
  connection.stateListener(ConnectionState::Reconnecting, ConnectionState::Connecting);
  EXPECT_TRUE(connection.calls.empty()) << "only the Connected state counts";
  connection.stateListener(ConnectionState::Connecting, ConnectionState::Connected);
  // There is no Disconnect or Connect here, unlike the return with a closed connection: the link
  // has come back by itself, and only the user and the room have to be restored.
  EXPECT_EQ(connection.calls, (Strings{"ConnectUser U", "ReJoinRoom l1/r1"}));
  EXPECT_EQ(connection.RaisedNames(), Strings{"ON_APPLICATION_FOCUS"});
  EXPECT_TRUE(presentation.loaderShown);
  // The active room has to survive the interruption, or the room filter would drop the events that
  // follow.
  EXPECT_EQ(controller_->Events()->ActiveRoom().RoomId, "r1");
}

TEST_F(OnlineTableTest, ASyncPlacesThePawnsOfSeatedPlayersAndSortsThemHalfASecondLater) {
  Open();
  JoinAndSeat("ACTIVE", "[-1,-1,-1,-1]", "[3,-1,-1,-1]");
  // The first entry is for W, who has no seat here, and has to be skipped without stopping the
  // rest. U's pawns come out of order, so they are placed by their Index: 2 and 1 go to 9, while 0
  // and 3 stay in the yard.
  connection.Send(LEventCode::SYNC_GAME_DATA,
                  R"([{"UserId":"W","Pos":1,"PawnData":[{"Index":0,"Position":4}]},)"
                  R"({"UserId":"U","Pos":0,"PawnData":[{"Index":2,"Position":9},{"Index":1,"Position":9},)"
                  R"({"Index":0,"Position":-1},{"Index":3,"Position":-1}]}])");
  // Shown, hidden after the first entry (nothing placed yet), and not yet hidden for the second.
  EXPECT_EQ(presentation.syncCalls, (std::vector<bool>{true, false}));
  EXPECT_EQ(Positions("U"), (std::vector<int>{-1, 9, 9, -1}));
  // Two pawns of one player on one cell stand side by side, smaller.
  EXPECT_FLOAT_EQ(Seat("U").Pawns()[1]->Scale(), 0.75f);
  EXPECT_FLOAT_EQ(Seat("U").Pawns()[2]->Scale(), 0.75f);
  // 0.4 and then 0.2 seconds put the checks on either side of the half second after which the
  // pawns are sorted and the sync display is hidden for the second entry.
  run_.Advance(0.4);
  EXPECT_EQ(presentation.syncCalls.size(), 2u);
  run_.Advance(0.2);
  EXPECT_EQ(presentation.syncCalls, (std::vector<bool>{true, false, false}));
}

// ---- the log -------------------------------------------------------------------------------

TEST_F(OnlineTableTest, EveryEventIsLoggedByNameAndCodeWithItsSecretsMasked) {
  // Keeps the last 64 lines and drops older ones, so the test must log fewer than that for the
  // first event it looks for to be still there.
  auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64);
  // Added before the table opens, so that the events of the joining are caught too.
  spdlog::default_logger()->sinks().push_back(sink);
  Open();
  JoinAndSeat();
  connection.Send(LEventCode::GAME_HAND_ID, R"({"HandId":"H-9","Guid":"g-secret-41"})");
  controller_->Events()->OnDiceRoll(4);
  auto& sinks = spdlog::default_logger()->sinks();
  // The default logger is shared by the process, so the sink has to come out again or it would
  // collect the lines of every later test. remove() only moves it out of the kept range; erase()
  // shortens the list.
  sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
  std::string all;
  for (const auto& line : sink->last_formatted()) all += line;
  // A line gives the direction, the event's name, its code and then the payload, divided by double
  // colons.
  EXPECT_NE(all.find("RaiseEvent::GAME_INIT::1::{\"UserId\":\"U\"}"), std::string::npos) << all;
  EXPECT_NE(all.find("EventResponse::GAME_HAND_ID::22::"), std::string::npos) << all;
  EXPECT_NE(all.find("RaiseEvent::ON_DICE_ROLL::8::"), std::string::npos) << all;
  // Searched for in the joined text of all the lines, so the value must not slip through in any of
  // them, whichever event wrote it.
  EXPECT_EQ(all.find("g-secret-41"), std::string::npos) << all;
}

// ---- broadcasts --------------------------------------------------------------------------------

TEST_F(OnlineTableTest, ABroadcastWithoutDataChangesNothing) {
  Open();
  JoinAndSeat();
  // Calling an empty std::function would throw, so the subscription is checked first.
  ASSERT_TRUE(connection.broadcasts);
  // Has a method but no Data, so the handler must cope with the missing part before it reads a
  // message out of it.
  records::BroadcastDataModel empty;
  empty.Method = "ChatMessage";
  connection.broadcasts(empty);
  records::BroadcastDataModel chat;
  chat.Method = "ChatMessage";
  chat.Data = records::ParseJson(R"({"UserId":"V","Message":"hi"})").value();
  connection.broadcasts(chat);
  // Checked after both broadcasts: neither the empty one nor the complete one may send the player
  // to the lobby.
  EXPECT_EQ(presentation.lobbyLoads, 0);
}

}  // namespace
}  // namespace ludo::table::testing
