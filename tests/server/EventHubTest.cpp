/*
 * Drives an EventHub by direct calls, without sockets, and checks what it sends, whom it takes a
 * connection to speak for and which connections it asks to end. A test's plain JSON is encrypted
 * and handed to Invoke; what the hub sends back goes through the recording outlet, which decrypts
 * it into a list the tests search by connection. The plug-ins of all rooms write to one shared
 * log, and requests to close a connection collect in another. Time stands still unless a test
 * moves the clock and calls Tick. Closing is only recorded, so a test has to report the disconnect
 * itself before it goes on.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <random>

#include "base/Log.h"
#include "envelope/Base64.h"
#include "SlotNumbers.h"
#include "envelope/Envelope.h"
#include "server/hub/EventHub.h"

namespace ludo::server {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// The hub, the calls and the recording outlet share this key, so a message the hub encrypts with
// anything else fails in the outlet.
const envelope::Key kKey = envelope::Key::FromText("k3y0fth3v3mbat4bl3sh4r3dw1thsrv9").value();

// One message to one connection, already decrypted and parsed, so tests compare fields and not
// cipher text.
struct Sent {
  std::string connection;
  std::string method;
  json plain;
};

// Remembers every event it is handed, and relays like the default.
class RecordingPlugin : public RelayPlugin {
 public:
  // The log belongs to the fixture and is only referenced here: each room gets its own plug-in,
  // yet their entries land in one list in the order they happened.
  explicit RecordingPlugin(std::vector<std::string>& log) : log_(log) {}
  void OnEvent(RoomContext& room, const std::string& sender, const RoomEvent& event) override {
    // Logs the sender the hub names, not one read from the payload; that is how a test can tell a
    // forged user id from the real one.
    log_.push_back(sender + ":" + event.Method);
    // Without the call to the base class the event would be logged but never reach the other
    // members, and the EventResponse counts would fail.
    RelayPlugin::OnEvent(room, sender, event);
  }
  void OnPlayerLeft(RoomContext&, const std::string& user) override { log_.push_back("left:" + user); }

 private:
  std::vector<std::string>& log_;
};

// Records what the hub sends; a connection's slot is its place in the order connections were
// first asked for, so a fan-out is recorded under the connection ids it resolves to.
class RecordingOutlet : public HubOutlet {
 public:
  explicit RecordingOutlet(std::vector<Sent>& sent) : sent_(sent) {}
  // The assertion returns from this function only: an undecryptable message fails the test but
  // leaves no entry, while the hub carries on.
  void Send(const std::string& connection, const std::string& method, const std::string& argument) override {
    auto plain = envelope::ToDecrypt(argument, kKey);
    ASSERT_TRUE(plain.ok());
    sent_.push_back({connection, method, json::parse(*plain)});
  }
  ConnectionSlot SlotOf(const std::string& connection) override { return slots_.SlotOf(connection); }
  // Turns each slot back into its connection id and goes through Send, so a fan-out to three
  // members leaves three entries, just like three single sends.
  void SendToSlots(std::span<const ConnectionSlot> slots, const std::string& method, const std::string& argument) override {
    for (ConnectionSlot slot : slots) Send(slots_.ConnectionOf(slot), method, argument);
  }

 private:
  std::vector<Sent>& sent_;
  ludo::testing::SlotNumbers slots_;
};

class EventHubTest : public ::testing::Test {
 protected:
  // The clock is a lambda reading now_, so moving that field is enough to make time pass for the
  // hub.
  EventHubTest()
      : rooms_([this](const std::string&) { return std::make_unique<RecordingPlugin>(plugin_log_); }),
        outlet_(sent_),
        hub_(kKey, rooms_, outlet_, [this] { return now_; }) {
    // Nothing is really closed here. The hub keeps its state for the connection until a test calls
    // OnDisconnected.
    hub_.close_connection = [this](const std::string& id) { closed_.push_back(id); };
    // The store's session check, in small: the session id of user U is "g-U".
    hub_.check_session = [](const records::Actor& actor, std::function<void(bool)> done) {
      // Answers before returning, so the reply to ConnectUser is already recorded when Call comes
      // back. For alice only "g-alice" passes; a missing session id is refused.
      done(actor.Guid && *actor.Guid == "g-" + actor.UserId.value_or(""));
    };
  }

  // Wraps the text as the hub's single encrypted argument. Tests that need a damaged envelope or
  // another argument count call Invoke themselves.
  HubCallResult Call(const std::string& connection, const std::string& method, const std::string& plain) {
    return hub_.Invoke(connection, method, json::array({envelope::ToEncrypt(plain, kKey).value()}));
  }
  // An empty guid means the user's valid one, "g-" plus the name, so this helper cannot send a
  // request without a session id.
  void ConnectUser(const std::string& connection, const std::string& user, const std::string& guid = "") {
    Call(connection, "ConnectUser",
         json({{"UserId", user}, {"IpAddress", nullptr}, {"Lat", 0}, {"Long", 0}, {"DeviceId", "d"},
               {"Guid", guid.empty() ? "g-" + user : guid}})
             .dump());
  }
  // Rooms hold two players, so a second join fills one. The room options travel as JSON text
  // inside the JSON request. The result is the latest message to the connection, which is an older
  // one if the join was not answered.
  json Join(const std::string& connection, const std::string& method, const std::string& lobby = "l") {
    json options = {{"MaxPlayers", 2}, {"PlayerTtl", 30}, {"EmptyRoomTtl", 30}};
    Call(connection, "JoinRoom",
         json({{"lobby", lobby}, {"roomName", nullptr}, {"Plugin", "LudoPlugin"}, {"IsPublicRoom", "True"},
               {"roomOptions", options.dump()}, {"Method", method}})
             .dump());
    return Last(connection);
  }
  json Event(const json& room, const std::string& method) {
    return {{"Type", "EVENT"}, {"RoomId", room["RoomId"]}, {"LobbyId", room["LobbyId"]}, {"Method", method},
            {"Message", nullptr}, {"Data", {{"n", 1}}}, {"Status", false}, {"ActionCode", 0}};
  }
  // Searches from the newest entry back. If the connection was sent nothing the result is null,
  // and a lookup in it compares unequal instead of crashing.
  json Last(const std::string& connection) {
    for (auto it = sent_.rbegin(); it != sent_.rend(); ++it)
      if (it->connection == connection) return json{{"method", it->method}, {"plain", it->plain}};
    return json();
  }
  // Counts over the whole test, not since the last call; each comparison adds 0 or 1.
  std::size_t SentTo(const std::string& connection, const std::string& method) const {
    std::size_t count = 0;
    for (const auto& s : sent_) count += s.connection == connection && s.method == method;
    return count;
  }

  // The clock and the lists are declared before the rooms, outlet and hub that use them, so they
  // are built first and destroyed last. Keep that order.
  RoomClock::time_point now_{};
  std::vector<std::string> plugin_log_;
  std::vector<Sent> sent_;
  std::vector<std::string> closed_;  // connections the hub asked to end
  Rooms rooms_;
  RecordingOutlet outlet_;
  EventHub hub_;
};

TEST_F(EventHubTest, AConnectionSpeaksForTheOneUserItConnected) {
  ConnectUser("c1", "alice");
  EXPECT_EQ(Last("c1")["method"], "OnConnectUser");
  // Mallory's session id is valid here, so the refusal can only come from the connection already
  // belonging to alice.
  ConnectUser("c1", "mallory");
  EXPECT_EQ(Last("c1")["method"], "OnConnectUserFailed");
  EXPECT_EQ(hub_.UserOf("c1"), "alice");

  // A readable actor without a usable user id is refused; an unreadable one gets silence.
  struct Case {
    const char* actor;
    std::size_t refusals;
  } cases[] = {{R"({"UserId":""})", 1}, {R"({"UserId":null})", 1}, {"[]", 0}, {"nonsense", 0}};
  for (const auto& c : cases) {
    // A new connection for each case, so its count of refusals starts at zero.
    const std::string connection = std::string("c9-") + c.actor;
    Call(connection, "ConnectUser", c.actor);
    EXPECT_EQ(SentTo(connection, "OnConnectUserFailed"), c.refusals) << c.actor;
  }

  // A room request before connecting a user is refused.
  EXPECT_EQ(Join("c2", "1")["method"], "OnRoomJoinFailed");
}

// A procedure call names no room, so both ids are null; an event built by the fixture carries
// them.
json Procedure(const std::string& method, const json& data) {
  return {{"Type", "RPC"}, {"RoomId", nullptr}, {"LobbyId", nullptr}, {"Method", method},
          {"Message", nullptr}, {"Data", data}, {"Status", false}, {"ActionCode", 0}};
}

TEST_F(EventHubTest, ConnectUserNeedsTheConnectionsOwnUserOrItsCurrentSession) {
  // A stand-in for the accounts: "loginuser" binds the connection to the user it names.
  hub_.procedures = [this](ProcedureCall call, AnswerFn answer) {
    // The test sends "LoginUser" and this compares with "loginuser", so it also relies on the hub
    // passing procedure names in lower case.
    if (call.method == "loginuser") hub_.Bind(call.connection_id, call.Text("Name"));
    answer(ProcedureAnswer::Ok(nullptr));
  };
  struct Case {
    const char* name;
    const char* login;  // logged in on the connection first, or nullptr
    const char* guid;   // sent with ConnectUser ("" for none)
    bool accepted;
  } cases[] = {
      {"a stranger's id alone", nullptr, "", false},
      {"someone else's session id", nullptr, "g-bob", false},
      {"the user's current session id", nullptr, "g-alice", true},
      {"the user logged in on this connection", "alice", "", true},
      {"another user than the one logged in", "bob", "g-alice", false},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string connection = "c" + std::to_string(++n);
    if (c.login) Call(connection, "OnRequestEvent", Procedure("LoginUser", {{"Name", c.login}}).dump());
    // An empty guid is sent as null, which the session check refuses. Only a connection already
    // logged in as alice gets through without one.
    Call(connection, "ConnectUser",
         json({{"UserId", "alice"}, {"DeviceId", "d"}, {"Guid", *c.guid ? json(c.guid) : json()}}).dump());
    EXPECT_EQ(Last(connection)["method"], c.accepted ? "OnConnectUser" : "OnConnectUserFailed") << c.name;
    // A refusal must leave the earlier binding alone: in the last case bob is logged in, alice's
    // valid session id is refused, and the connection is still bob's. The inner choice keeps a
    // null login from being compared as text.
    EXPECT_EQ(hub_.UserOf(connection), c.accepted ? "alice" : (c.login ? c.login : "")) << c.name;
  }
}

TEST_F(EventHubTest, ALoggedOutUserIsToldOnEveryLiveConnectionAndSpeaksNoMore) {
  ConnectUser("phone", "alice");
  ConnectUser("tablet", "alice");  // takes over; the phone's connection is still open
  ConnectUser("c3", "bob");
  hub_.LogOut("alice", "Your account has been disabled.");
  for (const char* connection : {"phone", "tablet"}) {
    const json last = Last(connection);
    EXPECT_EQ(last["method"], "EventResponse") << connection;
    EXPECT_EQ(last["plain"]["Method"], "n_logout") << connection;
    EXPECT_EQ(last["plain"]["Message"], "Your account has been disabled.") << connection;
    EXPECT_EQ(hub_.UserOf(connection), "") << connection;
  }
  // Bob's newest message is still his own connect reply, so the logout sent him nothing.
  EXPECT_EQ(Last("c3")["method"], "OnConnectUser");
  EXPECT_EQ(Join("tablet", "1")["method"], "OnRoomJoinFailed");
}

TEST_F(EventHubTest, ProceduresAnswerInTheirCallsEnvelopeAndUnknownOnesSaySo) {
  // Sent before any user is connected and before procedures are installed, so the hub itself has
  // to answer.
  Call("c1", "OnRequestEvent", Procedure("getprofile", {{"UserId", "alice"}}).dump());
  EXPECT_EQ(Last("c1")["plain"]["Message"], "Unknown method");
  hub_.procedures = [](ProcedureCall call, AnswerFn answer) {
    // The number 7 is read as text, which is why the echo below is "7". The user comes from the
    // connection's binding; the request does not name one.
    answer(ProcedureAnswer::Ok({{"echo", call.Text("n")}, {"user", call.user_id}}, "done"));
  };
  ConnectUser("c1", "alice");
  Call("c1", "OnRequestEvent", Procedure("GetProfile", {{"n", 7}}).dump());
  const json answer = Last("c1")["plain"];
  EXPECT_EQ(answer["Type"], "RPC");
  // The reply repeats the method as the caller spelled it, capitals included, so the client can
  // match it to its call.
  EXPECT_EQ(answer["Method"], "GetProfile");
  EXPECT_EQ(answer["Status"], true);
  EXPECT_EQ(answer["Message"], "done");
  EXPECT_EQ(answer["Data"], json({{"echo", "7"}, {"user", "alice"}}));
}

TEST_F(EventHubTest, RoomTrafficIsAcceptedOnlyFromConnectedMembers) {
  ConnectUser("c1", "alice");
  ConnectUser("c2", "bob");
  ConnectUser("c3", "eve");
  // Alice's join reply supplies the room and lobby ids that the later messages name. Bob then
  // takes the second seat, and eve is connected but sits in no room.
  json room = Join("c1", "1")["plain"];
  Join("c2", "2");

  // Eve names the room's ids but sits elsewhere: her event and broadcast are dropped.
  Call("c3", "OnRequestEvent", Event(room, "9").dump());
  json chat = {{"RoomId", room["RoomId"]}, {"LobbyId", room["LobbyId"]}, {"Method", "ChatMessage"}, {"Data", "spam"}};
  Call("c3", "PublicBroadcast", chat.dump());
  EXPECT_TRUE(plugin_log_.empty());
  EXPECT_EQ(SentTo("c1", "OnPublicBroadcast"), 0u);

  // A member's event reaches the plug-in under the bound user, whatever the payload claims.
  json event = Event(room, "12");
  // Claims to be eve inside the data; the log entry must still read "bob:12".
  event["Data"]["UserId"] = "eve";
  Call("c2", "OnRequestEvent", event.dump());
  json unknown_type = Event(room, "13");
  unknown_type["Type"] = 7;  // neither RPC nor EVENT: not served at all
  Call("c2", "OnRequestEvent", unknown_type.dump());
  // One entry proves two things: the event was logged under bob, and the message of unknown type
  // never reached the plug-in.
  EXPECT_EQ(plugin_log_, std::vector<std::string>{"bob:12"});
  EXPECT_EQ(SentTo("c1", "EventResponse"), 1u);
  // A relayed event goes to the other members but not back to its sender, whereas the broadcast
  // below is heard by its sender too.
  EXPECT_EQ(SentTo("c2", "EventResponse"), 0u);

  Call("c2", "PublicBroadcast", chat.dump());
  EXPECT_EQ(SentTo("c1", "OnPublicBroadcast"), 1u);
  EXPECT_EQ(SentTo("c2", "OnPublicBroadcast"), 1u);
  EXPECT_EQ(SentTo("c3", "OnPublicBroadcast"), 0u);
}

TEST_F(EventHubTest, BadInputIsDroppedAndTheNextMessageStillWorks) {
  // Makes an envelope that is well formed but was encrypted under a key the hub does not hold.
  const auto other_key = envelope::Key::FromText("00000000000000000000000000000000").value();
  struct Case {
    const char* what;
    std::string method;
    json args;
    // Tells whether the hub has such a method with that number of arguments. A bad payload still
    // counts as found; an unknown name or a second argument does not.
    bool found;
  } cases[] = {
      {"broken Base64", "OnRequestEvent", json::array({"@@@not base64@@@"}), true},
      {"wrong key", "OnRequestEvent", json::array({envelope::ToEncrypt(R"({"Type":"RPC"})", other_key).value()}), true},
      {"malformed JSON", "OnRequestEvent", json::array({envelope::ToEncrypt("{\"Type\":", kKey).value()}), true},
      {"unknown type", "OnRequestEvent", json::array({envelope::ToEncrypt(R"({"Type":"SOMETHING"})", kKey).value()}), true},
      {"null instead of a message", "OnRequestEvent", json::array({envelope::ToEncrypt("null", kKey).value()}), true},
      {"not a text", "JoinRoom", json::array({42}), true},
      {"room request with a nested value", "JoinRoom", json::array({envelope::ToEncrypt(R"({"Method":{"a":1}})", kKey).value()}), true},
      {"unknown method", "DropTables", json::array({"x"}), false},
      {"two arguments", "LeaveRoom", json::array({"a", "b"}), false},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string connection = "c" + std::to_string(++n);
    const std::string user = "user" + std::to_string(n);
    ConnectUser(connection, user);
    // Taken after the user is connected, so the comparison covers the bad call alone.
    const std::size_t before = sent_.size();
    HubCallResult result = hub_.Invoke(connection, c.method, c.args);
    EXPECT_EQ(result.found, c.found) << c.what;
    EXPECT_EQ(sent_.size(), before) << c.what;  // nothing is answered, nobody else is touched
    EXPECT_EQ(hub_.UserOf(connection), user) << c.what;
    // Each case joins in a lobby named after itself, so rooms left by earlier cases cannot affect
    // the result.
    EXPECT_EQ(Join(connection, "1", c.what)["method"], "OnRoomJoined") << c.what;
  }
  EXPECT_TRUE(closed_.empty());  // one bad message does not cost the connection
}

// What a padding-oracle attacker can observe of the hub: for an envelope whose padding is wrong
// and one that opens to garbage, the same nothing, and after three of either the connection goes.
TEST_F(EventHubTest, UnreadableEnvelopesAllLookAlikeAndTheThirdEndsTheConnection) {
  ConnectUser("c1", "alice");
  const std::string good = envelope::ToEncrypt(R"({"LobbyId":"x","RoomId":"y"})", kKey).value();
  std::string bad_padding = envelope::Base64Decode(good).value();
  // With chained 16-byte blocks, the byte 17 from the end lines up with the last plain byte, which
  // holds the padding length. Flipping it with 0x5A turns a length of 4 into 94, and no length
  // from 1 to 16 stays in that range.
  bad_padding[bad_padding.size() - 17] ^= 0x5A;  // the last block's padding no longer checks out
  bad_padding = envelope::Base64Encode(bad_padding);
  ASSERT_FALSE(envelope::ToDecrypt(bad_padding, kKey).ok());
  // This envelope decrypts without error and fails only when its content is parsed, so it reaches
  // a later step than the one with bad padding.
  const std::string opens_to_garbage = envelope::ToEncrypt("\x01\x02 not json", kKey).value();

  // "OnRequestEvent" is also opened for a connection without a user (the account procedures
  // work before a login): its unreadable envelopes get the same treatment.
  for (const auto& [method, with_user] : {std::pair<std::string, bool>{"ConnectUser", true}, {"LeaveRoom", true},
                                          {"PublicBroadcast", true}, {"OnRequestEvent", true}, {"OnRequestEvent", false}}) {
    for (const auto& envelope : {bad_padding, opens_to_garbage}) {
      // The method, the start of the envelope and the user flag go into the name to keep the cases
      // apart, because unreadable envelopes are counted per connection.
      const std::string connection = method + std::to_string(envelope.size()) + envelope.substr(0, 4) + (with_user ? "u" : "");
      if (with_user) ConnectUser(connection, "bob");
      const std::size_t before = sent_.size();
      for (int strike = 1; strike <= EventHub::kMaxUnreadable; ++strike) {
        HubCallResult result = hub_.Invoke(connection, method, json::array({envelope}));
        EXPECT_TRUE(result.found);
        EXPECT_TRUE(result.error.empty());
        // The close request must come with the last allowed strike, neither earlier nor later:
        // with a limit of three the expected sizes are 0, 0 and 1.
        EXPECT_EQ(closed_.size(), strike == EventHub::kMaxUnreadable ? 1u : 0u) << method << " strike " << strike;
      }
      EXPECT_EQ(sent_.size(), before) << method;
      ASSERT_EQ(closed_, std::vector<std::string>{connection});
      // Condemned: even a good request is not read any more.
      Call(connection, "LeaveRoom", R"({"LobbyId":"x","RoomId":"y"})");
      EXPECT_EQ(sent_.size(), before);
      // Reports the end that a closed socket would report. The list is then emptied, or the next
      // case would start with one entry and fail at its first strike.
      hub_.OnDisconnected(connection, false);
      closed_.clear();
    }
  }
}

TEST_F(EventHubTest, CallsThatNeedAUserAreRefusedBeforeTheirEnvelopeIsOpened) {
  const std::string readable = envelope::ToEncrypt(R"({"lobby":"l","Method":"1"})", kKey).value();
  std::string tampered = envelope::Base64Decode(readable).value();
  tampered[tampered.size() - 17] ^= 0x01;
  // The same refusal for the intact and the damaged envelope shows that the missing user is
  // noticed before decryption.
  for (const std::string& envelope : {readable, envelope::Base64Encode(tampered)}) {
    hub_.Invoke("anonymous", "JoinRoom", json::array({envelope}));
    EXPECT_EQ(Last("anonymous")["plain"]["Msg"], "Connect the user first.");
    // Without this the second pass could succeed on the reply left over from the first.
    sent_.clear();
  }
  EXPECT_TRUE(closed_.empty());
}

TEST_F(EventHubTest, RemoteProceduresAreAnsweredUnknownAndBothTypeSpellingsAreRead) {
  ConnectUser("c1", "alice");
  for (const char* type : {R"("RPC")", "0"}) {
    // Built by hand so that the type goes in exactly as listed, quoted text or a bare 0. Message,
    // data and status are left out, and the call must be answered all the same.
    Call("c1", "OnRequestEvent", std::string(R"({"Type":)") + type + R"(,"RoomId":null,"LobbyId":null,"Method":"getprofile"})");
    json answer = Last("c1");
    EXPECT_EQ(answer["method"], "EventResponse");
    // The reply uses the text form whichever spelling came in.
    EXPECT_EQ(answer["plain"]["Type"], "RPC");
    EXPECT_EQ(answer["plain"]["Method"], "getprofile");
    EXPECT_EQ(answer["plain"]["Status"], false);
    EXPECT_EQ(answer["plain"]["Message"], "Unknown method");
    EXPECT_TRUE(answer["plain"]["RoomId"].is_null());
  }
}

TEST_F(EventHubTest, ALostConnectionKeepsTheSeatUntilItsTtlAndANewConnectionTakesOver) {
  ConnectUser("c1", "alice");
  ConnectUser("c2", "bob");
  json room = Join("c1", "1")["plain"];
  Join("c2", "2");

  hub_.OnDisconnected("c2", false);
  // Bob no longer counts as connected, yet his seat is kept, which the rejoin from c5 below
  // proves.
  EXPECT_FALSE(rooms_.IsConnectedMember("bob", room["LobbyId"], room["RoomId"]));
  ConnectUser("c5", "bob");
  Call("c5", "ReJoinRoom", json({{"LobbyId", room["LobbyId"]}, {"RoomId", room["RoomId"]}, {"Method", "4"}}).dump());
  EXPECT_EQ(Last("c5")["method"], "OnRoomJoined");

  // Events now reach bob on his new connection; the old one is no longer his.
  Call("c1", "OnRequestEvent", Event(room, "3").dump());
  EXPECT_EQ(SentTo("c5", "EventResponse"), 1u);
  EXPECT_EQ(SentTo("c2", "EventResponse"), 0u);
  EXPECT_EQ(hub_.UserOf("c2"), "");

  // Bob goes again and stays away past the player TTL: his seat is given up.
  hub_.OnDisconnected("c5", false);
  // Exactly the PlayerTtl of 30 seconds set in Join, so the seat must expire at the limit itself
  // and not just after it.
  now_ += 30s;
  // Moving the clock alone announces nothing; the expiry is looked for after this call.
  hub_.Tick();
  // The log already holds "alice:3" from the event above, so there is a last entry to read even if
  // the departure was not logged.
  EXPECT_EQ(plugin_log_.back(), "left:bob");
  ConnectUser("c6", "bob");
  Call("c6", "ReJoinRoom", json({{"LobbyId", room["LobbyId"]}, {"RoomId", room["RoomId"]}, {"Method", "4"}}).dump());
  // Alice still sits in the room, so this rejoin fails because bob's seat is gone and not because
  // the room is.
  EXPECT_EQ(Last("c6")["method"], "OnRoomJoinFailed");
}

TEST_F(EventHubTest, SwitchLeavesTheOldRoomForTheNamedOne) {
  ConnectUser("c1", "alice");
  ConnectUser("c2", "bob");
  // Different lobbies keep the two players from sharing a room, and each room has one seat free
  // for the switch.
  json first = Join("c1", "1", "a")["plain"];
  json second = Join("c2", "1", "b")["plain"];
  // The target is named by its ids, not by lobby and room name as in Join.
  Call("c1", "JoinRoom", json({{"LobbyId", second["LobbyId"]}, {"RoomId", second["RoomId"]}, {"Method", "5"}}).dump());
  json reply = Last("c1");
  EXPECT_EQ(reply["method"], "OnSwitchRoom");
  EXPECT_EQ(reply["plain"]["RoomId"], second["RoomId"]);
  // Both sides are checked, since a switch that only added alice to the new room would leave her
  // seated twice.
  EXPECT_FALSE(rooms_.IsConnectedMember("alice", first["LobbyId"], first["RoomId"]));
  EXPECT_TRUE(rooms_.IsConnectedMember("alice", second["LobbyId"], second["RoomId"]));
}

// Seeded mutations of well-formed frames: whatever the decoders are fed, nothing crashes, nobody
// but the sender is answered, and a well-behaved player still gets through afterwards.
TEST_F(EventHubTest, MutatedEnvelopesNeverBreakTheHub) {
  // The level is set back at the end so that tests running later log as usual.
  log::SetLevel(log::Level::Off);  // thousands of refusals are expected here
  ConnectUser("good", "alice");
  ConnectUser("fuzz", "mallory");
  json room = Join("good", "1")["plain"];
  // Valid requests that mostly name the real room, so a lightly damaged one can get past the
  // decoder and into the room code.
  const std::vector<std::pair<std::string, std::string>> seeds = {
      {"OnRequestEvent", Event(room, "12").dump()},
      {"PublicBroadcast", json({{"RoomId", room["RoomId"]}, {"LobbyId", room["LobbyId"]}, {"Method", "Chat"}, {"Data", {1, 2}}}).dump()},
      {"JoinRoom", R"({"lobby":"l","roomName":null,"Plugin":"P","IsPublicRoom":"True","roomOptions":"{\"MaxPlayers\":2}","Method":"2"})"},
      {"ReJoinRoom", json({{"LobbyId", room["LobbyId"]}, {"RoomId", room["RoomId"]}, {"Method", "4"}}).dump()},
      {"LeaveRoom", R"({"LobbyId":"x","RoomId":"y"})"},
      {"ConnectUser", R"({"UserId":"mallory","IpAddress":null,"Lat":0.5,"Long":1e308,"DeviceId":"d"})"},
  };
  // A fixed seed makes the generator give the same numbers on every run, so a failure can be
  // repeated.
  std::mt19937 rng(20261223);
  auto mutate = [&](std::string text) {
    const int edits = 1 + static_cast<int>(rng() % 4);
    // An earlier edit may have removed everything, and a remainder by a length of zero is
    // undefined.
    for (int i = 0; i < edits && !text.empty(); ++i) {
      const std::size_t at = rng() % text.size();
      switch (rng() % 4) {
        case 0: text[at] = static_cast<char>(rng()); break;
        // Removes 1 to 8 bytes; near the end, erase stops at the last one.
        case 1: text.erase(at, 1 + rng() % 8); break;
        // Inserts one to three copies of a character that matters to JSON. The index 0 to 9 covers
        // the ten characters of the literal, counting each escaped pair as one.
        case 2: text.insert(at, std::string(1 + rng() % 3, "{}[]\",:\\0n"[rng() % 10])); break;
        default: text = text.substr(0, at); break;
      }
    }
    return text;
  };
  std::string fuzz = "fuzz";
  int generation = 0;
  for (int round = 0; round < 3000; ++round) {
    // Checked before each call, because a condemned connection is not read any more and the
    // remaining rounds would test nothing.
    if (!closed_.empty()) {  // three unreadable envelopes end a connection; the fuzzer comes back
      hub_.OnDisconnected(closed_.back(), false);
      closed_.clear();
      fuzz = "fuzz" + std::to_string(++generation);
      ConnectUser(fuzz, "mallory");
    }
    const auto& [method, plain] = seeds[rng() % seeds.size()];
    json args;
    // Rounds 0, 3, 6 and so on, 1000 of the 3000, damage the cipher text. The other 2000 encrypt
    // damaged text properly, so it gets as far as the JSON decoder.
    if (round % 3 == 0) {
      args = json::array({mutate(envelope::ToEncrypt(plain, kKey).value())});  // damage the envelope
    } else {
      args = json::array({envelope::ToEncrypt(mutate(plain), kKey).value()});  // damage what is inside
    }
    (void)hub_.Invoke(fuzz, method, args);
  }
  for (const auto& s : sent_) {
    if (s.connection == "good") {
      // Mallory may get into alice's room through the join request above, so room traffic to alice
      // is allowed. A failure reply is not, because that would be an answer sent to the wrong
      // connection.
      EXPECT_TRUE(s.method == "OnConnectUser" || s.method == "OnRoomJoined" || s.method == "OnPublicBroadcast" ||
                  s.method == "EventResponse")
          << s.method;
    }
  }
  EXPECT_EQ(hub_.UserOf("good"), "alice");
  // A new lobby, so the join does not depend on what the mutated requests left in the first one.
  EXPECT_EQ(Join("good", "1", "after")["method"], "OnRoomJoined");
  log::SetLevel(log::Level::Info);
}

}  // namespace
}  // namespace ludo::server
