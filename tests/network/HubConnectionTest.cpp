/*
 * Plays the server's side of a HubConnection's life by hand: a fake HTTP client, a scripted
 * transport and timers that move when a test advances them. The hub gets its transports from Make,
 * and the newest one is reachable as `current`, on which a test opens, receives, refuses or loses.
 * What the hub does in return gathers in the fixture: its notifications fill `states`, `events`
 * and `errors`, and the shared `log` keeps transport names, starts and sent frames. The handshake
 * has a fixed order: negotiate answer, open, init message, then the /start answer. Connect runs it
 * for tests that begin with a working connection.
 */
#include <gtest/gtest.h>

#include "Fakes.h"
#include "network/hub/HubConnection.h"

namespace ludo::network::hub {
namespace {

using testing::FakeHttp;
using testing::ManualTimers;
using testing::ScriptedTransport;

// The token holds "/", "+" and "=" so that a missing URL escape shows in the queries. The timer
// tests count in seconds against the 20, 30 and 5 given here.
constexpr const char* kNegotiate =
    R"({"Url":"/signalr","ConnectionToken":"tok/+=","ConnectionId":"c1","KeepAliveTimeout":20.0,)"
    R"("DisconnectTimeout":30.0,"ConnectionTimeout":110.0,"TryWebSockets":true,"ProtocolVersion":"2.0",)"
    R"("TransportConnectTimeout":5.0,"LongPollDelay":0.0})";
// Completes the opening of a transport. A socket that opens but does not deliver this within the
// connect timeout is given up, as the fallback test shows.
constexpr const char* kInit = R"({"C":"d-1","S":1,"M":[]})";

class HubConnectionTest : public ::testing::Test {
 protected:
  // The callbacks are set before any Start, so the first transition is recorded too. Only the new
  // state is kept, as a number, which is why the expected lists hold integers.
  HubConnectionTest() {
    hub.Notifications().state_changed = [this](ConnectionState, ConnectionState now) { states.push_back(int(now)); };
    hub.Notifications().connected = [this] { events.push_back("connected"); };
    hub.Notifications().closed = [this] { events.push_back("closed"); };
    hub.Notifications().reconnecting = [this] { events.push_back("reconnecting"); };
    hub.Notifications().reconnected = [this] { events.push_back("reconnected"); };
    hub.Notifications().slow = [this] { events.push_back("slow"); };
    hub.Notifications().error = [this](const std::string& e) { errors.push_back(e); };
  }

  // A null result tells the hub that this transport cannot be had. `unavailable` is empty by
  // default and then matches neither transport name. The hub owns what is returned; `current` is
  // only a plain pointer to it.
  std::unique_ptr<Transport> Make(std::string_view name) {
    if (unavailable == name) return nullptr;
    return std::make_unique<ScriptedTransport>(std::string(name), log, &current);
  }

  // The steps cannot be swapped: there is no transport in `current` before the negotiation is
  // answered. A failed ASSERT leaves only this helper, so the calling test would still run on.
  void Connect(const char* negotiate = kNegotiate) {
    hub.Start();
    ASSERT_TRUE(http.Answer("/negotiate", 200, negotiate));
    ASSERT_NE(current, nullptr);
    current->Open();
    current->Receive(kInit);
    ASSERT_TRUE(http.Answer("/start", 200, R"({"Response":"started"})"));
    ASSERT_EQ(hub.State(), ConnectionState::Connected);
  }

  // The members down to `unavailable` stand before `hub` because its initialiser and Make use
  // them; members are constructed in the order of declaration.
  ManualTimers timers;
  FakeHttp http;
  // Shared by the transports Make builds, so names and starts add up across fallbacks and
  // reconnects.
  std::shared_ptr<ScriptedTransport::Log> log = std::make_shared<ScriptedTransport::Log>();
  ScriptedTransport* current = nullptr;
  std::string unavailable;
  // The double slash in the address is deliberate input: the URLs expected below keep it
  // unchanged.
  HubConnection hub{HubOptions{"http://game.test//signalr", {"Event"}}, http,
                    [this](std::string_view name) { return Make(name); }, timers};
  std::vector<int> states;
  std::vector<std::string> events;
  std::vector<std::string> errors;
};

TEST_F(HubConnectionTest, NegotiatesConnectsAndStartsInOrder) {
  Connect();
  // The final 4 is Connected, the state in which Connect ends.
  EXPECT_EQ(states, (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(events, (std::vector<std::string>{"connected"}));
  // Unescaped, connectionData reads [{"name":"event"}]: the hub given as "Event" is announced in
  // lower case.
  EXPECT_EQ(http.sent[0].url,
            "http://game.test//signalr/negotiate?clientProtocol=2.1&connectionData=%5B%7B%22name%22%3A%22event%22%7D%5D");
  ASSERT_EQ(log->starts.size(), 1u);
  EXPECT_EQ(log->names[0], "webSockets");
  EXPECT_FALSE(log->starts[0].reconnect);
  // "tok/+=" has to arrive as tok%2F%2B%3D; a bare "+" in a query would commonly be read as a
  // space.
  EXPECT_NE(log->starts[0].query.find("connectionToken=tok%2F%2B%3D"), std::string::npos);
  // rfind from position 0 can match only at the start, so this compares a prefix and leaves the
  // rest of the query open.
  EXPECT_EQ(http.sent[1].url.rfind("http://game.test//signalr/start?transport=webSockets&clientProtocol=2.1&", 0), 0u);
}

TEST_F(HubConnectionTest, StartIsIgnoredUnlessInitialOrClosed) {
  hub.Start();
  // The first negotiation is still unanswered here, so a second request would show up in the
  // count.
  hub.Start();
  EXPECT_EQ(http.CountSent("/negotiate"), 1);
}

TEST_F(HubConnectionTest, RefusedNegotiationsCloseWithAnError) {
  struct Case {
    const char* name;
    long status;
    std::string body;
  };
  // Each row is refused for its own reason. The row with availableTransports has both identifiers
  // and the version that kNegotiate uses successfully, so only that extra field can cause the
  // refusal.
  const std::vector<Case> cases = {
      {"server error", 500, "oops"},
      {"not json", 200, "<html>"},
      {"old protocol", 200, R"({"ConnectionToken":"t","ConnectionId":"c","ProtocolVersion":"1.3"})"},
      {"other protocol family", 200,
       R"({"ConnectionToken":"t","ConnectionId":"c","ProtocolVersion":"2.0","availableTransports":[]})"},
      {"missing token", 200, R"({"ConnectionId":"c","ProtocolVersion":"2.0"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One hub serves all rows, so the records are emptied each time. From the second row on, Start
    // runs from Closed, which must work as well as from the initial state.
    errors.clear();
    events.clear();
    hub.Start();
    ASSERT_TRUE(http.Answer("/negotiate", c.status, c.body));
    EXPECT_EQ(hub.State(), ConnectionState::Closed);
    EXPECT_EQ(events, (std::vector<std::string>{"closed"}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("negotiation"), std::string::npos);
  }
}

TEST_F(HubConnectionTest, FallsBackToLongPollingWhenSocketsFailOrStaySilent) {
  hub.Start();
  ASSERT_TRUE(http.Answer("/negotiate", 200, kNegotiate));
  // A refusal before opening moves on to the next transport at once; no timer has to advance.
  current->Refuse("blocked");
  ASSERT_EQ(log->names.back(), "longPolling");

  // The same when the socket opens but the init message never comes.
  hub.Stop();
  // After Stop the hub negotiates anew and begins with webSockets again; the earlier fallback is
  // not remembered.
  hub.Start();
  ASSERT_TRUE(http.Answer("/negotiate", 200, kNegotiate));
  current->Open();
  // The connect timeout is 5 s: at 4.9 s the silent socket is still in use, at 5.1 s it has been
  // replaced. Opening alone does not stop this clock.
  timers.Advance(4.9);
  EXPECT_EQ(log->names.back(), "webSockets");
  timers.Advance(0.2);
  EXPECT_EQ(log->names.back(), "longPolling");
  current->Open();
  current->Receive(kInit);
  ASSERT_TRUE(http.Answer("/start?transport=longPolling", 200, R"({"Response":"started"})"));
  EXPECT_EQ(hub.State(), ConnectionState::Connected);
  EXPECT_EQ(hub.TransportName(), "longPolling");
}

TEST_F(HubConnectionTest, SkipsSocketsWhenTheServerSaysSoAndClosesWhenNothingIsLeft) {
  std::string body = kNegotiate;
  // 20 is the length of "TryWebSockets":true with its quotes; a different count would damage the
  // JSON around it.
  body.replace(body.find("\"TryWebSockets\":true"), 20, "\"TryWebSockets\":false");
  unavailable = "longPolling";
  hub.Start();
  ASSERT_TRUE(http.Answer("/negotiate", 200, body));
  // An empty log shows that webSockets was not even asked for, since Make would have built it. The
  // request for longPolling yields null and leaves no entry.
  EXPECT_TRUE(log->names.empty());
  EXPECT_EQ(hub.State(), ConnectionState::Closed);
  ASSERT_EQ(errors.size(), 1u);
}

TEST_F(HubConnectionTest, FailedStartStopsWithAbort) {
  hub.Start();
  ASSERT_TRUE(http.Answer("/negotiate", 200, kNegotiate));
  current->Open();
  current->Receive(kInit);
  // Status 200 is not enough: the start counts only when the response text is "started".
  ASSERT_TRUE(http.Answer("/start", 200, R"({"Response":"nope"})"));
  EXPECT_EQ(hub.State(), ConnectionState::Closed);
  EXPECT_EQ(errors, (std::vector<std::string>{"Error during start request. Stopping the connection."}));
  EXPECT_EQ(http.CountSent("/abort?transport=webSockets"), 1);
}

TEST_F(HubConnectionTest, DispatchesServerCallsIgnoringCaseAndBuffersThemUntilStarted) {
  std::vector<std::string> got;
  hub.On("Event", "OnRoomJoined", [&](const nlohmann::json& args) { got.push_back(args.dump()); });
  // This handler throws to show that an exception stays within its own call.
  hub.On("event", "boom", [&](const nlohmann::json&) { throw std::runtime_error("handler failed"); });
  hub.Start();
  ASSERT_TRUE(http.Answer("/negotiate", 200, kNegotiate));
  current->Open();
  current->Receive(kInit);
  // Arrives between the init message and the /start answer, so it is held back and delivered once
  // the start has succeeded.
  current->Receive(R"({"C":"d-2","M":[{"H":"EVENT","M":"onroomjoined","A":["early"]}]})");
  EXPECT_TRUE(got.empty());
  ASSERT_TRUE(http.Answer("/start", 200, R"({"Response":"started"})"));
  EXPECT_EQ(got, (std::vector<std::string>{R"(["early"])"}));

  // One frame with a throwing handler, a good call and an unknown method: the good one must still
  // be delivered and the connection must stay up.
  current->Receive(R"({"C":"d-3","M":[{"H":"Event","M":"Boom","A":[]},{"H":"event","M":"OnRoomJoined","A":[1]},)"
                   R"({"H":"Event","M":"Unknown","A":[]}]})");
  EXPECT_EQ(got.back(), "[1]");
  EXPECT_EQ(hub.State(), ConnectionState::Connected);
}

// A server sends what it has for a connection in one frame; each message is its own call.
TEST_F(HubConnectionTest, AFrameOfSeveralMessagesDeliversEachInOrder) {
  std::vector<std::string> got;
  hub.On("Event", "EventResponse", [&](const nlohmann::json& args) { got.push_back("event " + args.dump()); });
  hub.On("Event", "OnPublicBroadcast", [&](const nlohmann::json& args) { got.push_back("broadcast " + args.dump()); });
  Connect();
  // The two methods alternate, so delivery grouped by method would give a different order from the
  // expected one.
  current->Receive(R"({"C":"d-9","M":[{"H":"Event","M":"EventResponse","A":["a"]},)"
                   R"({"H":"Event","M":"OnPublicBroadcast","A":["b"]},{"H":"Event","M":"EventResponse","A":["c"]}]})");
  EXPECT_EQ(got, (std::vector<std::string>{R"(event ["a"])", R"(broadcast ["b"])", R"(event ["c"])"}));
}

TEST_F(HubConnectionTest, ClearBufferDropsCallsReceivedBeforeTheStart) {
  int calls = 0;
  hub.On("Event", "EventResponse", [&](const nlohmann::json&) { ++calls; });
  hub.Start();
  ASSERT_TRUE(http.Answer("/negotiate", 200, kNegotiate));
  current->Open();
  current->Receive(kInit);
  current->Receive(R"({"C":"d-2","M":[{"H":"Event","M":"EventResponse","A":["x"]}]})");
  // Without this call the /start answer would deliver the held message, as in the dispatch test
  // above.
  hub.ClearBuffer();
  ASSERT_TRUE(http.Answer("/start", 200, R"({"Response":"started"})"));
  EXPECT_EQ(calls, 0);
}

TEST_F(HubConnectionTest, InvocationsAreFramedAndMatchedToTheirResults) {
  Connect();
  std::vector<std::string> results;
  auto keep = [&](Result<nlohmann::json> r) { results.push_back(r ? r->dump() : "error:" + r.error().message); };
  hub.Invoke("Event", "JoinRoom", nlohmann::json::array({"cipher"}), keep);
  hub.Invoke("Event", "LeaveRoom", nlohmann::json::array({"other"}), keep);
  ASSERT_EQ(log->sent.size(), 2u);
  EXPECT_EQ(log->sent[0], R"({"H":"Event","M":"JoinRoom","A":["cipher"],"I":0})");
  // The answers come in reverse order, and one id is a string, the other a number. Both must find
  // their call by id: "1" is LeaveRoom, 0 is JoinRoom.
  current->Receive(R"({"I":"1","E":"There was an error invoking Hub method 'event.LeaveRoom'."})");
  current->Receive(R"({"R":{"ok":true},"I":0})");
  EXPECT_EQ(results, (std::vector<std::string>{"error:There was an error invoking Hub method 'event.LeaveRoom'.",
                                               R"({"ok":true})"}));
}

TEST_F(HubConnectionTest, BadFramesAreDroppedOneByOne) {
  int calls = 0;
  hub.On("Event", "EventResponse", [&](const nlohmann::json&) { ++calls; });
  Connect();
  // In turn: cut-off JSON, an array, a bare string, a list field holding text, and a list entry
  // with a number where a hub name belongs.
  for (const char* bad : {"{", "[1,2]", "\"text\"", R"({"M":"not a list","C":5})", "{\"M\":[{\"H\":1}]}"}) {
    current->Receive(bad);
  }
  // A hundred brackets that are never closed, so the frame is both deeply nested and incomplete.
  std::string deep(100, '[');
  current->Receive("{\"M\":" + deep);
  current->Receive(R"({"C":"d-9","M":[{"H":"Event","M":"EventResponse","A":["x"]}]})");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(hub.State(), ConnectionState::Connected);
}

TEST_F(HubConnectionTest, LostKeepAliveWarnsThenReconnectsWithTheCursor) {
  Connect();
  current->Receive(R"({"C":"d-7","G":"groups-1","M":[]})");
  // Two thirds of 20 s is about 13.3 s, so at 13 s the warning is not yet due.
  timers.Advance(13.0);
  EXPECT_TRUE(events.size() == 1);  // only "connected" so far
  timers.Advance(3.0);              // 2/3 of the 20 s keep-alive timeout has passed
  EXPECT_EQ(events.back(), "slow");
  // 19.5 s since the last message, just short of the timeout.
  timers.Advance(3.5);
  EXPECT_EQ(hub.State(), ConnectionState::Connected);
  timers.Advance(2.8);  // the 20 s have passed and the check has run
  EXPECT_EQ(hub.State(), ConnectionState::Reconnecting);
  EXPECT_EQ(events.back(), "reconnecting");
  timers.Advance(2.0);  // reconnect delay
  ASSERT_EQ(log->starts.size(), 2u);
  const TransportRequest& again = log->starts.back();
  EXPECT_TRUE(again.reconnect);
  // The cursor and the groups token come from the last message that carried them, not from the
  // init message's "d-1".
  EXPECT_EQ(again.message_id, "d-7");
  EXPECT_EQ(again.groups_token, "groups-1");
  // A reconnect is complete once the transport opens; it needs neither an init message nor a
  // /start request.
  current->Open();
  EXPECT_EQ(hub.State(), ConnectionState::Connected);
  EXPECT_EQ(events.back(), "reconnected");
  EXPECT_EQ(states, (std::vector<int>{2, 3, 4, 5, 4}));
}

TEST_F(HubConnectionTest, KeepAlivesKeepTheConnectionAndResultsDoNot) {
  Connect();
  for (int i = 0; i < 10; ++i) {
    // Gaps of 10 s stay below the warning at 13.3 s, and the 100 s in total show that each empty
    // frame restarts the count.
    timers.Advance(10);
    current->Receive("{}");
  }
  EXPECT_EQ(hub.State(), ConnectionState::Connected);
  for (int i = 0; i < 3; ++i) {
    // Three results 8 s apart make 24 s since the last keep-alive. If results counted, no gap
    // would exceed 8 s and the hub would stay connected.
    timers.Advance(8);
    current->Receive(R"({"I":"55"})");
  }
  EXPECT_EQ(hub.State(), ConnectionState::Reconnecting);
}

TEST_F(HubConnectionTest, GivesUpAfterTheDisconnectTimeout) {
  Connect();
  hub.Invoke("Event", "X", nlohmann::json::array(), [&](Result<nlohmann::json> r) { errors.push_back(r.error().message); });
  // A waiting call fails as soon as reconnecting begins; it is not carried over to the new
  // transport.
  current->Lose("socket reset");
  EXPECT_EQ(hub.State(), ConnectionState::Reconnecting);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "Connection started reconnecting before invocation result was received.");
  // 20 rounds of 2 s would reach 40 s, beyond the 30 s disconnect timeout, so the bound only keeps
  // a hub that never gives up from looping forever.
  for (int attempt = 0; attempt < 20 && hub.State() == ConnectionState::Reconnecting; ++attempt) {
    timers.Advance(2.0);
    // Advance itself can close the hub, so the state is read again before the attempt is refused.
    if (current && hub.State() == ConnectionState::Reconnecting) current->Refuse("still down");
  }
  EXPECT_EQ(hub.State(), ConnectionState::Closed);
  EXPECT_EQ(errors.back(), "Couldn't reconnect within the configured timeout of 30000 ms, disconnecting.");
  EXPECT_EQ(http.CountSent("/abort"), 0);
  EXPECT_EQ(events.back(), "closed");
  // The loss happened at time 0, so closing at exactly 30 shows that refused attempts do not
  // extend the deadline.
  EXPECT_EQ(timers.Now(), 30.0);
}

TEST_F(HubConnectionTest, ReconnectRequestSkipsTheWaitWhileReconnecting) {
  Connect();
  current->Lose("cut");
  // The timers never advance in this test, so the second start cannot come from the usual 2 s
  // delay.
  hub.Reconnect();
  EXPECT_EQ(log->starts.size(), 2u);
  EXPECT_TRUE(log->starts.back().reconnect);
}

TEST_F(HubConnectionTest, StopAbortsAndFailsWaitingCalls) {
  Connect();
  std::string failure;
  hub.Invoke("Event", "X", nlohmann::json::array(), [&](Result<nlohmann::json> r) { failure = r.error().message; });
  ScriptedTransport* transport = current;
  hub.Stop();
  EXPECT_TRUE(transport == nullptr || transport->stopped());
  EXPECT_EQ(hub.State(), ConnectionState::Closed);
  EXPECT_EQ(http.CountSent("/abort?transport=webSockets&clientProtocol=2.1&connectionToken=tok%2F%2B%3D"), 1);
  EXPECT_FALSE(failure.empty());
  EXPECT_EQ(events.back(), "closed");
  // The hub is already closed, so a second Stop must not send another abort.
  hub.Stop();
  EXPECT_EQ(http.CountSent("/abort"), 1);
}

TEST_F(HubConnectionTest, ServerErrorClosesWithoutAbort) {
  Connect();
  // The server has ended the connection itself, so its text is passed on as the error and no abort
  // follows.
  current->Receive(R"({"E":"kicked"})");
  EXPECT_EQ(hub.State(), ConnectionState::Closed);
  EXPECT_EQ(errors, (std::vector<std::string>{"kicked"}));
  EXPECT_EQ(http.CountSent("/abort"), 0);
}

TEST_F(HubConnectionTest, InvokeWhileNotConnectedFailsAtOnce) {
  std::string failure;
  // No timer advances and no answer arrives, so the failure must be reported from within Invoke.
  hub.Invoke("Event", "X", nlohmann::json::array(), [&](Result<nlohmann::json> r) { failure = r.error().message; });
  EXPECT_FALSE(failure.empty());
  EXPECT_TRUE(log->sent.empty());
}

TEST_F(HubConnectionTest, ReconnectFromInitialOpens) {
  // With no connection to restore, Reconnect begins with a negotiation, as Start does.
  hub.Reconnect();
  EXPECT_EQ(hub.State(), ConnectionState::Negotiating);
}

}  // namespace
}  // namespace ludo::network::hub
