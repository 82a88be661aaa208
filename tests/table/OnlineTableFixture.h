/*
 * Runs the online table without a network or a real clock, so a test decides when each server
 * answer arrives. Open builds the controller on the fixture's doubles and starts the game; the
 * join this raises waits in the connection until JoinAndSeat answers it and sends table info,
 * seats and player data in that order. Later server events go in through Send, and the flow's
 * reactions come out as recorded lists and flags that the test reads. Open has to run before
 * JoinAndSeat, Seat and the helpers built on Seat, because they need its join or its controller.
 */
#pragma once
// An online table on the manual clock: the real table controller and event controller, with a
// scripted room connection (joins answered by the test, everything raised recorded) and a
// presentation that records what the flow asks of it.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/MainLoop.h"
#include "records/Codec.h"
#include "table/LGameController.h"
#include "table/TableView.h"
#include "table/online/LEventController.h"

namespace ludo::table::testing {

using online::ConnectionState;
using online::LEventCode;

// Joins are the one request left open for the test. Rejoin, leave, connect, disconnect and user
// connect answer inside the call itself, steered by the public flags, so a flag must be set before
// the flow reaches that call.
class ScriptedConnection : public online::RoomConnection {
 public:
  struct Raised {
    std::string name;  // the event's name ("ON_DICE_ROLL"); broadcasts keep their method
    records::Any data;
  };
  // The fields are filled by position in both JoinGame overloads, so a new or moved field has to
  // be matched there.
  struct Join {
    records::TableInfoModel table;
    std::optional<records::GameJoinMode> mode;  // none: by the ids of a chosen room
    bool isPublic = false;
    RoomCallback joined, refused;
  };

  ConnectionState State() const override { return state; }
  void RaiseEvent(const std::string& method, const records::Any& data) override {
    // Events arrive with their code as decimal text, which becomes a readable name here; std::stoi
    // throws on text that does not start with a number. Broadcasts skip this step and share the
    // same list, which keeps the order between the two kinds.
    raised.push_back({online::GetEventName(std::stoi(method)), data});
  }
  void PublicBrodcast(const std::string& method, const records::Any& data) override { raised.push_back({method, data}); }
  void AttachEvent(EventReceiver receiver) override { events = std::move(receiver); }
  void AttachPublicBrodcast(BroadcastReceiver receiver) override { broadcasts = std::move(receiver); }
  // Clearing the receiver is what makes a later Send fail its assertion, so a test notices when it
  // speaks to a room the flow has left.
  void DetachEvent() override { events = nullptr; }
  void DetachPublicBrodcast() override { broadcasts = nullptr; }
  void JoinGame(const records::TableInfoModel& table, records::GameJoinMode mode, RoomCallback joined,
                RoomCallback refused, bool isPublic) override {
    joins.push_back({table, mode, isPublic, std::move(joined), std::move(refused)});
  }
  void JoinGame(const records::TableInfoModel& table, RoomCallback joined, RoomCallback refused) override {
    joins.push_back({table, std::nullopt, false, std::move(joined), std::move(refused)});
  }
  void ReJoinRoom(const records::RoomInfo& room, RoomCallback joined, RoomCallback refused) override {
    // Ids that are not set are written as empty text, so a room without either one is recorded as
    // "ReJoinRoom /".
    calls.push_back("ReJoinRoom " + room.LobbyId.value_or("") + "/" + room.RoomId.value_or(""));
    if (rejoinWorks) {
      joined(room);
    } else {
      refused(records::RoomInfo{});
    }
  }
  void LeaveRoom(RoomCallback left) override {
    calls.push_back("LeaveRoom");
    left(records::RoomInfo{});
  }
  void Connect(Callback connected, FailureCallback failed) override {
    calls.push_back("Connect");
    if (connectWorks) {
      // The state changes before the callback, so code that asks State() from inside it already
      // sees Connected. A refused connect leaves the state as it was.
      state = ConnectionState::Connected;
      connected();
    } else {
      failed("refused");
    }
  }
  void Disconnect(Callback closed) override {
    calls.push_back("Disconnect");
    // As in Connect, the state is set first. Neither method calls stateListener; a test that wants
    // the flow to hear of a change calls it directly.
    state = ConnectionState::Closed;
    closed();
  }
  void ConnectUser(const std::string& userId, Callback connected, Callback refused) override {
    calls.push_back("ConnectUser " + userId);
    if (connectUserWorks) {
      connected();
    } else {
      refused();
    }
  }
  engine::Subscription OnStateChanged(StateListener listener) override {
    // There is room for one listener, and a new one replaces the last. The subscription's action
    // points back at this object, so the connection has to outlive the subscription.
    stateListener = std::move(listener);
    return engine::Subscription([this] { stateListener = nullptr; });
  }

  // The server speaks: an event of `room` with `json` as its data.
  void Send(LEventCode code, const std::string& json = "null", const std::string& room = "r1") {
    // ASSERT leaves only Send when it fails; the calling test goes on with its next statement.
    ASSERT_TRUE(events) << "nobody listens to the room";
    records::BaseDataModel model;
    model.Type = records::RequestType::EVENT;
    model.LobbyId = "l1";
    model.RoomId = room;
    model.Method = std::to_string(static_cast<int>(code));
    // The default text "null" parses to a JSON null, for events whose data does not matter.
    model.Data = records::ParseJson(json).value();
    model.Status = true;
    events(model);
  }

  std::vector<std::string> RaisedNames() const {
    std::vector<std::string> names;
    for (const auto& r : raised) names.push_back(r.name);
    return names;
  }
  // Returns empty text when nothing was raised, so a comparison fails cleanly where back() on an
  // empty list would be undefined.
  std::string LastPayload() const { return raised.empty() ? "" : records::WriteMessage(raised.back().data); }

  ConnectionState state = ConnectionState::Connected;
  bool connectWorks = true, connectUserWorks = true, rejoinWorks = true;
  std::vector<Raised> raised;
  std::vector<Join> joins;
  std::vector<std::string> calls;
  EventReceiver events;
  BroadcastReceiver broadcasts;
  StateListener stateListener;
};

// Setters store what the flow asked for and getters hand it back, so the flow reads its own last
// request. Handlers given by the flow are kept as public members, which lets a test call them as
// the player's taps.
class RecordingPresentation : public GamePresentation {
 public:
  void LoadLobby() override { ++lobbyLoads; }
  void InitSearching(const records::TableInfoModel&) override { searching = true; }
  void SetSearchingActive(bool active) override { searching = active; }
  bool IsSearchingActive() const override { return searching; }
  void OnJoinPlayer(int card, const std::string&, const std::string& name) override {
    cards.push_back(std::to_string(card) + " " + name);
  }
  void OnLeftPlayer(int card) override { cards.push_back(std::to_string(card) + " left"); }
  // Both kinds of message go into one list under different prefixes, so a test can check their
  // order as well as their text.
  void ShowToast(const std::string& message, bool) override { strip.push_back("passing " + message); }
  void ShowGameWaitingToast(const std::string& message, int) override { strip.push_back("standing " + message); }
  void SetReadyButtonActive(bool active) override { readyShown = active; }
  void SetReadyButtonIsReady(bool ready) override { ready_ = ready; }
  bool ReadyButtonIsReady() const override { return ready_; }
  void SetReadyPressed(std::function<void()> pressed) override { pressReady = std::move(pressed); }
  void SetHandId(const std::string& id) override { handId = id; }
  bool AutoRollOn() const override { return autoRoll; }
  void SetAutoRollChanged(std::function<void(bool)> changed) override { autoRollChanged = std::move(changed); }
  void ShowLoader(const std::string& text) override {
    loaderShown = true;
    loaderText = text;
  }
  // The text stays after hiding, so a test can still read what the last loader said.
  void HideLoader() override { loaderShown = false; }
  void SetSyncLoaderActive(bool active) override { syncCalls.push_back(active); }
  void ShowGameMenu(records::GameType type, GameMenuActions actions) override {
    menuType = type;
    menu = std::move(actions);
  }

  // Even-odd: the panel's state, and the player's taps on its toggles and on the shop's button.
  void SetEvenOddPanelActive(bool active) override { evenOddShown = active; }
  void SetEvenOddCount(int count) override { evenOddCount = count; }
  void SetEvenOddTogglesInteractable(bool usable) override { evenOddUsable = usable; }
  bool EvenOddTogglesInteractable() const override { return evenOddUsable; }
  void SwitchEvenOddTogglesOff() override {
    // Going through the setters means the change handler runs once for each toggle that was on.
    // With both on it runs twice, and during the first run odd still reads as on.
    SetEven(false);
    SetOdd(false);
  }
  bool EvenOn() const override { return evenOn; }
  bool OddOn() const override { return oddOn; }
  void SetEvenOddHandlers(std::function<void()> buy, std::function<void()> changed) override {
    buyEvenOdd = std::move(buy);
    evenOddChanged = std::move(changed);
  }
  void ConfirmEvenOddPurchase(const std::string& title, const std::string& message, const std::string&,
                              const std::string&, std::function<void()> onSubscribe) override {
    shop = title + ": " + message;
    subscribe = std::move(onSubscribe);
  }
  void SetEven(bool on) {
    // A toggle set to the value it already has reports nothing, which also ends the chain when the
    // handler itself switches the toggles off.
    if (evenOn == on) return;
    evenOn = on;
    if (evenOddChanged) evenOddChanged();
  }
  void SetOdd(bool on) {
    if (oddOn == on) return;
    oddOn = on;
    if (evenOddChanged) evenOddChanged();
  }
  bool evenOddShown = false, evenOddUsable = false, evenOn = false, oddOn = false;
  // Starts at -1 so that a count of 0 set by the flow differs from no count set yet.
  int evenOddCount = -1;
  std::function<void()> buyEvenOdd, evenOddChanged, subscribe;
  std::string shop;

  // The player flips the auto-roll toggle.
  void FlipAutoRoll(bool on) {
    // The value is stored first, so AutoRollOn() called from the handler gives the new one. Unlike
    // the even-odd toggles, a flip to the same value is reported again.
    autoRoll = on;
    if (autoRollChanged) autoRollChanged(on);
  }

  int lobbyLoads = 0;
  bool searching = false;
  std::vector<std::string> cards, strip;
  bool readyShown = false;
  std::function<void()> pressReady;
  std::string handId;
  bool autoRoll = false;
  std::function<void(bool)> autoRollChanged;
  bool loaderShown = false;
  std::string loaderText;
  std::vector<bool> syncCalls;
  std::optional<records::GameType> menuType;
  GameMenuActions menu;

 private:
  bool ready_ = false;
};

class OnlineTableTest : public ::testing::Test {
 protected:
  // The sound callback captures the fixture and writes to sounds, which is declared before
  // context_ and so exists for as long as the callback does.
  OnlineTableTest()
      : loop_(clock_), run_(loop_, clock_),
        context_{loop_.scheduler(), loop_.tweens(), [this](AUDIO cue) { sounds.push_back(cue); }, {}} {
    root_ = loop_.stage().LayerRoot(engine::Layer::Board).Add<engine::Node>("Table");
    root_->SetAnchors({0, 0}, {1, 1});
    root_->SetSizeDelta({0, 0});
  }

  // The scene starts with the stored table; the join waits for the test's answer.
  LGameController& Open() { return Open(OnlineTable(records::GameType::ONLINE)); }
  LGameController& Open(records::TableInfoModel table) {
    LocalGameInput input;
    input.userId = "U";
    input.table = std::move(table);
    OnlineTableServices services;
    services.connection = &connection;
    services.toast = [this](const std::string& message) { toasts.push_back(message); };
    // A fixed name makes the room name predictable for a test that compares payloads.
    services.newRoomName = [] { return std::string("5f0c3a52-9d3e-4b8e-a2f1-0c6d7e8f9a10"); };
    controller_ = std::make_unique<LGameController>(BuildTableView(*root_, context_, rng_), context_, &presentation,
                                                    input, services);
    // The scene is shown before the game starts, and by the return both steps have run; time has
    // not moved, since only the test advances the clock.
    controller_->OnSceneShown();
    controller_->StartGame();
    return *controller_;
  }

  static records::TableInfoModel OnlineTable(records::GameType type) {
    records::TableInfoModel table;
    table.gameType = type;
    table.LobbyName = "ONLINE_CLASSIC_2_10";
    table.RoomName = "ONLINE_CLASSIC_10";
    table.MaxPlayer = 2;
    table.MaxTurnSkip = 3;
    // Searching is on for ONLINE alone; a table of another type starts with it off.
    table.IsSearchingEnable = type == records::GameType::ONLINE;
    return table;
  }

  // Joined room r1 and the server's set-up: two seats, U at 0 and V at 2, in the state and with
  // the pawns given.
  void JoinAndSeat(const std::string& state = "INACTIVE", const std::string& mine = "[-1,-1,-1,-1]",
                   const std::string& theirs = "[-1,-1,-1,-1]") {
    // Fails here if Open was not called or the flow raised no join. The newest join is the one
    // answered.
    ASSERT_FALSE(connection.joins.empty());
    records::RoomInfo room;
    room.LobbyId = "l1";
    room.RoomId = "r1";
    // The join is answered before the first event because Send needs the receiver to be attached
    // by then. The table info below says ONLINE with two players whatever table was passed to
    // Open.
    connection.joins.back().joined(room);
    connection.Send(LEventCode::TABLE_INFO,
                    R"({"LobbyId":"l1","RoomId":"r1","LobbyName":"ONLINE_CLASSIC_2_10","gameType":"ONLINE",)"
                    R"("MaxPlayer":2,"MaxTurnSkip":3,"IsEnableAutoDiceRoll":true})");
    connection.Send(LEventCode::SEAT_POSITION, R"([{"Pos":0},{"Pos":2}])");
    connection.Send(LEventCode::SET_PLAYER_DATA, "[" + SeatJson("U", 0, state, mine) + "," +
                                                     SeatJson("V", 2, state, theirs) + "]");
  }
  static std::string SeatJson(const std::string& id, int pos, const std::string& state, const std::string& pawns) {
    // Turns a plain list into the server's form: "[-1,5]" becomes
    // {"Index":0,"Position":-1},{"Index":1,"Position":5}. The index is the place in the list, so
    // the order of the numbers decides which pawn gets which position.
    auto list = records::ParseJson(pawns).value();
    std::string data;
    for (size_t i = 0; i < list.size(); ++i) {
      data += (i ? "," : "") + std::string(R"({"Index":)") + std::to_string(i) + R"(,"Position":)" +
              std::to_string(list[i].get<int>()) + "}";
    }
    return R"({"UserId":")" + id + R"(","Pos":)" + std::to_string(pos) + R"(,"Name":"Player )" + id +
           R"(","state":")" + state + R"(","PawnData":[)" + data + "]}";
  }
  static std::string TurnJson(const std::string& id, int pos, int dice, bool setTimer = true) {
    return R"({"UserId":")" + id + R"(","Pos":)" + std::to_string(pos) +
           R"(,"TableActionTime":15,"ActionTime":15,"IsWin":false,"DiceNumber":)" + std::to_string(dice) +
           R"(,"SetTimer":)" + (setTimer ? "true" : "false") + "}";
  }

  LPlayerController& Seat(const std::string& id) {
    LPlayerController* seat = controller_->GetPlayer(id);
    EXPECT_NE(seat, nullptr) << id;
    return *seat;
  }
  // Ids of the pawns that are enabled right now, in the seat's own pawn order; empty when none can
  // be picked.
  std::vector<int> Offered(const std::string& id) {
    std::vector<int> ids;
    for (Pawn* pawn : Seat(id).Pawns())
      if (pawn->IsEnable()) ids.push_back(pawn->ID());
    return ids;
  }
  std::vector<int> Positions(const std::string& id) {
    std::vector<int> positions;
    for (Pawn* pawn : Seat(id).Pawns()) positions.push_back(pawn->Position());
    return positions;
  }
  // Presses the die's node instead of calling the roll, so whatever guards the press is part of
  // the test.
  void TapDie(const std::string& id) { Seat(id).diceController().Node().Press(); }

  engine::ManualClock clock_;
  // The clock, the loop and the stepper must stay in this order: members are built in declaration
  // order, and the later ones take references to the earlier.
  engine::MainLoop loop_;
  engine::FrameStepper run_;
  std::vector<AUDIO> sounds;
  TableContext context_;
  rules::Rng rng_{7};
  engine::Node* root_ = nullptr;
  ScriptedConnection connection;
  RecordingPresentation presentation;
  std::vector<std::string> toasts;
  // Declared last so that it is destroyed first, while the connection, the presentation and the
  // loop it was given still exist.
  std::unique_ptr<LGameController> controller_;
};

}  // namespace ludo::table::testing
