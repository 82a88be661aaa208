/*
 * Exercises the SignalR-style hub endpoint without sockets: requests go to Handle as plain
 * structures, and fake transports record the frames that would be written. A connection usually
 * goes through negotiate, connect and start, after which frames reach the recording hub and hub
 * messages come back with a growing cursor. Time is a member that the tests advance before they
 * call Tick, so time-outs can be checked to the second. The first fixture sends messages at once;
 * the second derives from it and queues the flushes until a test ends the turn, to check how
 * messages are merged into frames.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <random>

#include "FakeTransport.h"
#include "base/Log.h"
#include "server/signalr/HubEndpoint.h"

namespace ludo::testing {
namespace {

using nlohmann::json;
using server::EndpointReply;
using server::HttpRequest;
using server::TransportKind;
using namespace std::chrono_literals;

// Records the lifetime events and echoes calls of "Echo" back to the caller as "Echoed".
class RecordingHub : public server::Hub {
 public:
  std::string_view Name() const override { return "Event"; }
  // Shows the three outcomes a hub can report: found but failed with a text, not found, and
  // success as the default result. Echo sends its message before it returns, so that message is
  // queued ahead of the call's result.
  server::HubCallResult Invoke(const std::string& id, std::string_view method, const json& args) override {
    calls.push_back(std::string(method));
    if (method == "Fail") return {true, "it failed"};
    if (method != "Echo") return {false, {}};
    if (endpoint) endpoint->SendToConnection(id, "Event", "Echoed", args.dump());
    return {};
  }
  void OnConnected(const std::string& id) override { events.push_back("connected " + id); }
  void OnReconnected(const std::string& id) override { events.push_back("reconnected " + id); }
  // Keeps apart an end that the client asked for ("stopped") and other ends ("lost"), which lets
  // tests compare the events as plain strings.
  void OnDisconnected(const std::string& id, bool stop_called) override {
    events.push_back(std::string(stop_called ? "stopped " : "lost ") + id);
  }
  // Set by the fixture once the endpoint exists, because hub and endpoint refer to each other.
  // While it is null, Echo succeeds without sending anything.
  server::HubEndpoint* endpoint = nullptr;
  std::vector<std::string> calls;
  std::vector<std::string> events;
};

class HubEndpointTest : public ::testing::Test {
 protected:
  HubEndpointTest() : endpoint_("/signalr", {}, [this] { return now_; }) {
    hub_.endpoint = &endpoint_;
    endpoint_.AddHub(hub_);
  }

  // Builds a plain HTTP request. Tests that open a WebSocket must set the websocket flag
  // themselves, as the "webSockets" transport in the query only names the choice.
  HttpRequest Request(const std::string& kind, std::map<std::string, std::string> query = {}, std::string body = {}) {
    HttpRequest request;
    request.method = kind == "negotiate" || kind == "start" || kind == "ping" ? "GET" : "POST";
    request.path = "/signalr/" + kind;
    request.query = std::move(query);
    request.body = std::move(body);
    return request;
  }
  // Negotiates with the Event hub subscribed and returns the token.
  std::string Negotiate(const std::string& data = R"([{"name":"event"}])") {
    auto reply = endpoint_.Handle(Request("negotiate", {{"clientProtocol", "2.1"}, {"connectionData", data}}));
    json body = json::parse(reply.response.body);
    // A side effect to watch: id_ is that of the latest negotiation. A test with two connections
    // has to save the first id before it negotiates again.
    id_ = body["ConnectionId"];
    return body["ConnectionToken"];
  }
  std::map<std::string, std::string> Query(const std::string& token, const std::string& transport) {
    return {{"transport", transport}, {"connectionToken", token}};
  }
  // Opens a WebSocket connection through connect and start.
  std::shared_ptr<FakeTransport> OpenWebSocket(const std::string& token) {
    // The order is that of a real client: the transport is attached first and receives the init
    // message, then start makes the hub hear of the connection. The returned transport therefore
    // already holds one frame.
    auto request = Request("connect", Query(token, "webSockets"));
    request.websocket = true;
    EndpointReply reply = endpoint_.Handle(request);
    EXPECT_EQ(reply.stream, TransportKind::WebSockets);
    auto transport = std::make_shared<FakeTransport>(TransportKind::WebSockets);
    reply.attach(transport);
    endpoint_.Handle(Request("start", Query(token, "webSockets")));
    return transport;
  }

  // The clock and the hub are declared before the endpoint, so they are constructed before it and
  // outlive it; the endpoint reads the first through a callback and is given the second by AddHub.
  server::TimePoint now_{};
  RecordingHub hub_;
  server::HubEndpoint endpoint_;
  std::string id_;
};

TEST_F(HubEndpointTest, NegotiateAnswersTheExactKeysAndTheProtocolRule) {
  // An empty hub list is a valid request; it yields a connection that no hub message can reach.
  auto reply = endpoint_.Handle(Request("negotiate", {{"clientProtocol", "2.1"}, {"connectionData", "[]"}}));
  json body = json::parse(reply.response.body);
  for (const char* key : {"Url", "ConnectionToken", "ConnectionId", "KeepAliveTimeout", "DisconnectTimeout",
                          "ConnectionTimeout", "TryWebSockets", "ProtocolVersion", "TransportConnectTimeout", "LongPollDelay"})
    EXPECT_TRUE(body.contains(key)) << key;
  // Together with the loop above, the count rules out extra keys as well as missing ones.
  EXPECT_EQ(body.size(), 10u);
  EXPECT_EQ(body["Url"], "/signalr");
  EXPECT_EQ(body["KeepAliveTimeout"], 20.0);
  EXPECT_EQ(body["DisconnectTimeout"], 30.0);

  // Well-formed data that names an unknown hub, or the same hub twice, gives 500. Data that isn't
  // JSON, isn't an array or has a name that isn't a string gives 400. Names are compared without
  // case, so "event" and "Event" are duplicates.
  struct Case {
    std::string data;
    int status;
  } cases[] = {
      {R"([{"Name":"EVENT"}])", 200},           {R"([{"name":"event"},{"name":"Event"}])", 500},
      {R"([{"name":"other"}])", 500},           {"not json", 400},
      {R"({"name":"event"})", 400},             {R"([{"name":1}])", 400},
  };
  for (const auto& c : cases)
    EXPECT_EQ(endpoint_.Handle(Request("negotiate", {{"connectionData", c.data}})).response.status, c.status) << c.data;
}

TEST_F(HubEndpointTest, RequestsNeedAKnownTransportAndToken) {
  const std::string token = Negotiate();
  // The first two cases carry a good token and still fail on the transport, so the transport is
  // judged before the token. A missing token and a malformed one have different texts.
  struct Case {
    std::map<std::string, std::string> query;
    int status;
    std::string text;
  } cases[] = {
      {{{"connectionToken", token}}, 400, "Protocol error: Unknown transport."},
      {{{"transport", "foreverFrame"}, {"connectionToken", token}}, 400, "Protocol error: Unknown transport."},
      {{{"transport", "webSockets"}}, 400, "Protocol error: Missing connection token."},
      {{{"transport", "webSockets"}, {"connectionToken", "forged"}}, 400, "The ConnectionId is in the incorrect format."},
  };
  for (const auto& c : cases) {
    auto reply = endpoint_.Handle(Request("start", c.query));
    EXPECT_EQ(reply.response.status, c.status);
    EXPECT_EQ(reply.response.body, c.text);
  }
  // Ping works without a transport or a token.
  EXPECT_EQ(endpoint_.Handle(Request("ping")).response.body, R"({"Response":"pong"})");
}

TEST_F(HubEndpointTest, WebSocketGetsTheInitMessageThenStartRaisesConnected) {
  const std::string token = Negotiate();
  auto ws = OpenWebSocket(token);
  // Still a single frame after start, so start is answered in its own HTTP response and adds
  // nothing to the socket.
  ASSERT_EQ(ws->sent.size(), 1u);
  EXPECT_EQ(json::parse(ws->sent[0]), json::parse(R"({"C":"d-0","S":1,"M":[]})"));
  EXPECT_EQ(hub_.events, std::vector<std::string>{"connected " + id_});

  ws->Receive(R"({"H":"eVeNt","M":"Echo","A":["x"],"I":4})");  // hub names match whatever their case
  // The hub's own message goes out first, the call's result after it.
  ASSERT_EQ(ws->sent.size(), 3u);
  EXPECT_EQ(json::parse(ws->sent[1])["M"][0]["M"], "Echoed");
  // The call id was sent as the number 4 and comes back as the string "4".
  EXPECT_EQ(json::parse(ws->sent[2]), json::parse(R"({"I":"4"})"));
  ASSERT_EQ(hub_.calls.size(), 1u);
}

TEST_F(HubEndpointTest, InvocationResultsAndBadFrames) {
  const std::string token = Negotiate();
  auto ws = OpenWebSocket(token);
  ws->sent.clear();
  // Unknown methods, unknown hubs and failing calls are answered with an error under the caller's
  // id. Text that isn't JSON, arrays (also a hundred levels deep) and an object without hub and id
  // get no answer.
  struct Case {
    std::string frame;
    std::string result;  // empty: nothing is answered
  } cases[] = {
      {R"({"H":"Event","M":"Echo","A":[1],"I":"7"})", R"({"I":"7"})"},
      {R"({"H":"Event","M":"Nope","A":[],"I":1})", R"({"E":"'Nope' method could not be resolved.","I":"1"})"},
      {R"({"H":"Other","M":"Echo","A":[],"I":2})", R"({"E":"'Other' Hub could not be resolved.","I":"2"})"},
      {R"({"H":"Event","M":"Fail","A":[],"I":3})", R"({"E":"it failed","I":"3"})"},
      {"not json", ""},
      {"[1,2,3]", ""},
      {R"({"M":"Echo"})", ""},
      {std::string(100, '[') + std::string(100, ']'), ""},
  };
  for (const auto& c : cases) {
    ws->sent.clear();
    ws->Receive(c.frame);
    // Echo also pushes a hub message; only the result frame (with "I") is checked here.
    std::string result;
    // Leaves result empty when no frame carries an "I", which is how the cases without an answer
    // are recognised.
    for (const auto& frame : ws->sent)
      if (json::parse(frame).contains("I")) result = frame;
    if (c.result.empty()) EXPECT_TRUE(result.empty()) << c.frame;
    else EXPECT_EQ(json::parse(result), json::parse(c.result)) << c.frame;
  }
  // None of the bad frames may cost the client its socket or its connection.
  EXPECT_TRUE(ws->IsOpen());
  EXPECT_TRUE(endpoint_.IsConnected(id_));
}

TEST_F(HubEndpointTest, HubMessagesCarryCursorsAndReconnectReplaysWhatWasMissed) {
  const std::string token = Negotiate();
  auto ws = OpenWebSocket(token);
  // The init message had cursor d-0, so this first hub message moves the connection to d-1.
  endpoint_.SendToConnection(id_, "Event", "First", R"(["a"])");
  ASSERT_EQ(ws->sent.size(), 2u);
  EXPECT_EQ(json::parse(ws->sent[1]), json::parse(R"({"C":"d-1","M":[{"H":"Event","M":"First","A":["a"]}]})"));

  // Losing the socket doesn't end the connection: messages sent from here on are kept until the
  // client returns or the disconnect timeout passes.
  ws->Drop();
  endpoint_.SendToConnection(id_, "Event", "Second", R"(["b"])");
  endpoint_.SendToConnection(id_, "Event", "Third", R"(["c"])");

  auto request = Request("reconnect", Query(token, "webSockets"));
  // Names the last message the client saw. The endpoint must replay what follows d-1, so "Second"
  // (d-2) and "Third" (d-3) arrive in one frame whose cursor is d-3.
  request.query["messageId"] = "d-1";
  request.websocket = true;
  auto reply = endpoint_.Handle(request);
  auto again = std::make_shared<FakeTransport>(TransportKind::WebSockets);
  reply.attach(again);
  ASSERT_EQ(again->sent.size(), 1u);  // no init message on a reconnect
  json replay = json::parse(again->sent[0]);
  EXPECT_EQ(replay["C"], "d-3");
  ASSERT_EQ(replay["M"].size(), 2u);
  EXPECT_EQ(replay["M"][0]["M"], "Second");
  EXPECT_EQ(hub_.events.back(), "reconnected " + id_);
}

TEST_F(HubEndpointTest, MessagesGoOnlyToConnectionsThatSubscribedTheHub) {
  Negotiate("[]");
  // The connection exists, but it negotiated with an empty hub list, so the send reports false.
  EXPECT_FALSE(endpoint_.SendToConnection(id_, "Event", "X", "[]"));
}

TEST_F(HubEndpointTest, KeepAlivesAndTheDisconnectTimeoutRunOnTheClock) {
  const std::string token = Negotiate();
  auto ws = OpenWebSocket(token);
  // Ticks second by second, as one big jump couldn't show how often a keep-alive falls due. After
  // 25 seconds two have gone out and the third isn't due until second 30.
  for (int second = 1; second <= 25; ++second) {
    now_ += 1s;
    endpoint_.Tick();
  }
  EXPECT_EQ(ws->keep_alives, 2);  // at 10 s and 20 s

  ws->Drop();
  // The drop came at second 25. At second 60, exactly 35 later, the connection is still there; it
  // goes at second 61, so the limit has to be exceeded and not just reached.
  now_ += 35s;  // the disconnect timeout of 30 s plus the 5 s threshold
  endpoint_.Tick();
  EXPECT_TRUE(endpoint_.IsConnected(id_));
  now_ += 1s;
  endpoint_.Tick();
  EXPECT_FALSE(endpoint_.IsConnected(id_));
  EXPECT_EQ(hub_.events.back(), "lost " + id_);
}

TEST_F(HubEndpointTest, NegotiatedButNeverConnectedExpires) {
  Negotiate();
  now_ += 36s;
  endpoint_.Tick();
  EXPECT_EQ(endpoint_.connection_count(), 0u);
  EXPECT_TRUE(hub_.events.empty());  // never started, so never "disconnected" either
}

// A client that never sends /start can still call the hub (and take seats); when it goes, the hub
// must hear of it, whether it went away or was ended.
TEST_F(HubEndpointTest, AConnectionThatCalledTheHubReportsItsEndWithoutStart) {
  // Runs both ways of ending on the same endpoint, each with a fresh connection. The events are
  // cleared at the end of a round so that the next comparison starts from an empty list.
  for (const bool ended_by_hub : {false, true}) {
    const std::string token = Negotiate();
    auto request = Request("connect", Query(token, "webSockets"));
    request.websocket = true;
    auto ws = std::make_shared<FakeTransport>(TransportKind::WebSockets);
    endpoint_.Handle(request).attach(ws);
    // This call is what makes the hub need to hear of the end: a connection that neither started
    // nor called anything leaves without an event.
    ws->Receive(R"({"H":"event","M":"Echo","A":["join"],"I":1})");
    EXPECT_TRUE(hub_.events.empty());  // no /start, so no "connected"
    if (ended_by_hub) {
      // Ending by the hub closes the transport at once and is reported as "lost", because the
      // client sent no abort.
      endpoint_.End(id_);
      EXPECT_EQ(ws->closes, 1);
    } else {
      ws->Drop();
      now_ += 36s;
      endpoint_.Tick();
    }
    EXPECT_FALSE(endpoint_.IsConnected(id_));
    EXPECT_EQ(hub_.events, std::vector<std::string>{"lost " + id_});
    hub_.events.clear();
  }
}

TEST_F(HubEndpointTest, UnstartedConnectionsAreCappedPerAddressAndExpireWithinSeconds) {
  // Negotiates from a given address and returns the status alone. These connections are never
  // started, so each accepted one takes a place under the address's limit.
  auto negotiate_from = [this](const std::string& ip) {
    auto request = Request("negotiate", {{"clientProtocol", "2.1"}, {"connectionData", R"([{"name":"event"}])"}});
    request.remote_ip = ip;
    return endpoint_.Handle(request).response.status;
  };
  // A started connection does not count against its address.
  auto started = Request("negotiate", {{"clientProtocol", "2.1"}, {"connectionData", R"([{"name":"event"}])"}});
  started.remote_ip = "203.0.113.5";
  auto ws = OpenWebSocket(json::parse(endpoint_.Handle(started).response.body)["ConnectionToken"]);
  // The fixture's endpoint was built without limits of its own, so a default object supplies the
  // numbers to test against.
  const server::HubLimits limits;
  for (std::size_t i = 0; i < limits.max_unstarted_per_address; ++i) ASSERT_EQ(negotiate_from("203.0.113.5"), 200);
  EXPECT_EQ(negotiate_from("203.0.113.5"), 429);
  EXPECT_EQ(negotiate_from("::ffff:203.0.113.5"), 429);  // the same address, mapped
  EXPECT_EQ(negotiate_from("198.51.100.7"), 200);
  // IPv6 addresses count by their /64.
  for (std::size_t i = 0; i < limits.max_unstarted_per_address; ++i)
    ASSERT_EQ(negotiate_from("2001:db8:1:2::" + std::to_string(i + 1)), 200);
  // The first four groups, 2001:db8:1:2, are the 64 bits that count, so this address shares the
  // full allowance used above. The next one differs in the fourth group and has an allowance of
  // its own.
  EXPECT_EQ(negotiate_from("2001:db8:1:2:ffff::9"), 429);
  EXPECT_EQ(negotiate_from("2001:db8:1:3::1"), 200);

  // One second short of the limit, nothing is released and the address remains blocked. At exactly
  // start_timeout the places become free, unlike the disconnect timeout, which has to be exceeded.
  now_ += limits.start_timeout - 1s;
  endpoint_.Tick();
  EXPECT_EQ(negotiate_from("203.0.113.5"), 429);
  now_ += 1s;
  endpoint_.Tick();
  // The unstarted connections of the other addresses have expired in the same tick.
  EXPECT_EQ(endpoint_.connection_count(), 1u);  // the started one
  EXPECT_EQ(negotiate_from("203.0.113.5"), 200);
  EXPECT_TRUE(ws->IsOpen());
}

TEST_F(HubEndpointTest, AnUnstartedConnectionWithATransportOpenIsKept) {
  const std::string token = Negotiate();
  auto request = Request("connect", Query(token, "webSockets"));
  request.websocket = true;
  auto transport = std::make_shared<FakeTransport>(TransportKind::WebSockets);
  endpoint_.Handle(request).attach(transport);
  const server::HubLimits limits;
  // Twice the start timeout passes without effect, because an open transport protects a connection
  // that hasn't sent start.
  now_ += limits.start_timeout * 2;
  endpoint_.Tick();
  EXPECT_TRUE(endpoint_.IsConnected(id_));
  // Without the transport that protection ends, and one start timeout later the connection is
  // gone.
  transport->Drop();
  now_ += limits.start_timeout;
  endpoint_.Tick();
  EXPECT_FALSE(endpoint_.IsConnected(id_));
}

TEST_F(HubEndpointTest, StartedConnectionsAreCappedPerAddressToo) {
  server::HubLimits limits;
  limits.max_connections_per_address = 3;
  // A separate endpoint with a limit of 3, on the same test clock. It has no hubs, which is why
  // the negotiations below pass an empty list.
  server::HubEndpoint endpoint("/signalr", {}, [this] { return now_; }, limits);
  auto negotiate_and_start = [&] {
    auto request = Request("negotiate", {{"clientProtocol", "2.1"}, {"connectionData", "[]"}});
    request.remote_ip = "203.0.113.5";
    auto reply = endpoint.Handle(request);
    // A refused negotiation has no token to read, so its status is returned before the body is
    // parsed.
    if (reply.response.status != 200) return reply.response.status;
    const std::string token = json::parse(reply.response.body)["ConnectionToken"];
    // Starting at once, without a connect, moves each connection out of the unstarted count, so
    // the limit met below is the one on connections as a whole.
    return endpoint.Handle(Request("start", Query(token, "longPolling"))).response.status;
  };
  for (int i = 0; i < 3; ++i) ASSERT_EQ(negotiate_and_start(), 200);
  EXPECT_EQ(negotiate_and_start(), 429);
  // They leave at the disconnect timeout, and the address may connect again.
  now_ += 36s;
  // 36 seconds is past the 35 after which a connection without a transport is dropped.
  endpoint.Tick();
  EXPECT_EQ(endpoint.connection_count(), 0u);
  EXPECT_EQ(negotiate_and_start(), 200);
}

TEST_F(HubEndpointTest, LongPollingHoldsPollsUntilAMessageOrTheConnectionTimeout) {
  const std::string token = Negotiate();
  auto connect = endpoint_.Handle(Request("connect", Query(token, "longPolling")));
  // For long polling the init message is the body of the connect response itself; no socket is
  // held for it.
  ASSERT_FALSE(connect.stream);
  EXPECT_EQ(json::parse(connect.response.body)["S"], 1);
  endpoint_.Handle(Request("start", Query(token, "longPolling")));

  // The browser client sends the cursor in the form body.
  auto poll = endpoint_.Handle(Request("poll", Query(token, "longPolling"), "messageId=d-0"));
  ASSERT_EQ(poll.stream, TransportKind::LongPolling);
  auto held = std::make_shared<FakeTransport>(TransportKind::LongPolling);
  // The client's cursor d-0 is up to date, so there is nothing to send and the poll stays open.
  poll.attach(held);
  EXPECT_TRUE(held->sent.empty());
  endpoint_.SendToConnection(id_, "Event", "Ping", "[]");
  ASSERT_EQ(held->sent.size(), 1u);
  EXPECT_EQ(json::parse(held->sent[0])["M"][0]["M"], "Ping");

  // A message that arrives between polls is answered at once by the next poll.
  endpoint_.SendToConnection(id_, "Event", "Pong", "[]");
  // "Ping" was d-1, which the client confirms here. "Pong" is waiting as d-2, so the reply is
  // complete and needs no transport.
  auto next = endpoint_.Handle(Request("poll", Query(token, "longPolling"), "messageId=d-1"));
  ASSERT_FALSE(next.stream);
  EXPECT_EQ(json::parse(next.response.body)["M"][0]["M"], "Pong");

  // A message that comes after the poll was told to wait but before its socket is held (the
  // socket lives on another thread) answers it as soon as it is held.
  auto late = endpoint_.Handle(Request("poll", Query(token, "longPolling"), "messageId=d-2"));
  ASSERT_EQ(late.stream, TransportKind::LongPolling);
  endpoint_.SendToConnection(id_, "Event", "Late", "[]");
  auto catching = std::make_shared<FakeTransport>(TransportKind::LongPolling);
  late.attach(catching);
  ASSERT_EQ(catching->sent.size(), 1u);
  EXPECT_EQ(json::parse(catching->sent[0]), json::parse(R"({"C":"d-3","M":[{"H":"Event","M":"Late","A":[]}]})"));

  auto idle = endpoint_.Handle(Request("poll", Query(token, "longPolling"), "messageId=d-3"));
  auto waiting = std::make_shared<FakeTransport>(TransportKind::LongPolling);
  idle.attach(waiting);
  // A poll with nothing to report is held for 110 seconds: still silent at 109, answered at 110.
  // The answer has no messages and repeats cursor d-3, so the client can poll again from the same
  // place.
  now_ += 109s;
  endpoint_.Tick();
  EXPECT_TRUE(waiting->sent.empty());
  now_ += 1s;
  endpoint_.Tick();
  ASSERT_EQ(waiting->sent.size(), 1u);
  EXPECT_EQ(json::parse(waiting->sent[0]), json::parse(R"({"C":"d-3","M":[]})"));
  EXPECT_TRUE(endpoint_.IsConnected(id_));
}

TEST_F(HubEndpointTest, SendDecodesTheFormAndAnswersInTheBody) {
  const std::string token = Negotiate();
  endpoint_.Handle(Request("connect", Query(token, "longPolling")));
  endpoint_.Handle(Request("start", Query(token, "longPolling")));
  // "+" is a space in a form body; the argument keeps its escaped "+".
  auto reply = endpoint_.Handle(Request("send", Query(token, "longPolling"),
                                        "data=%7B%22H%22%3A%22event%22%2C%22M%22%3A%22Echo%22%2C%22A%22%3A%5B%22a+b%2Bc%22%5D%2C%22I%22%3A0%7D"));
  // Decoded, the data is a call of Echo with the argument "a b+c" and id 0. The response body
  // carries just the result; the echoed message waits for the next poll.
  EXPECT_EQ(json::parse(reply.response.body), json::parse(R"({"I":"0"})"));
  auto poll = endpoint_.Handle(Request("poll", Query(token, "longPolling"), "messageId=d-0"));
  EXPECT_EQ(json::parse(poll.response.body)["M"][0]["A"][0], "a b+c");
}

TEST_F(HubEndpointTest, AbortEndsTheLiveTransportAndTheConnection) {
  const std::string token = Negotiate();
  auto ws = OpenWebSocket(token);
  auto reply = endpoint_.Handle(Request("abort", Query(token, "webSockets")));
  EXPECT_EQ(reply.response.status, 200);
  EXPECT_TRUE(reply.response.body.empty());
  // The server closes the socket as part of the abort, and the hub is told "stopped" because the
  // client asked for the end.
  EXPECT_EQ(ws->closes, 1);
  EXPECT_FALSE(endpoint_.IsConnected(id_));
  EXPECT_EQ(hub_.events.back(), "stopped " + id_);
  // The token was valid until the abort; with its connection gone, it is refused with 400.
  EXPECT_EQ(endpoint_.Handle(Request("start", Query(token, "webSockets"))).response.status, 400);
}

// Seeded mutations of invocation frames and of the HTTP side's inputs: nothing crashes, the
// connection stays, and a good frame is still answered afterwards.
TEST_F(HubEndpointTest, MutatedFramesAndRequestsNeverBreakTheConnection) {
  // Thousands of malformed inputs would flood the log. The level is shared by the whole process,
  // so it is set again after the loop.
  log::SetLevel(log::Level::Off);
  const std::string token = Negotiate();
  auto ws = OpenWebSocket(token);
  const std::vector<std::string> seeds = {
      R"({"H":"event","M":"Echo","A":["abc",{"x":[1,2.5,null,true]}],"I":0,"S":{"k":"v"}})",
      R"({"I":"12","H":"Event","M":"Fail","A":[]})",
  };
  // A fixed seed makes a failing round repeatable, since the sequence of this generator is laid
  // down by the C++ standard.
  std::mt19937 rng(7331);
  for (int round = 0; round < 5000; ++round) {
    std::string frame = seeds[rng() % seeds.size()];
    // Makes one to five edits and stops early if an erase has emptied the frame, because the
    // position is taken modulo its size.
    for (int edit = 0, edits = 1 + static_cast<int>(rng() % 5); edit < edits && !frame.empty(); ++edit) {
      const std::size_t at = rng() % frame.size();
      switch (rng() % 3) {
        // Overwrites a byte with an arbitrary one, removes up to six bytes, or inserts a run of 1
        // to 40 copies of one JSON punctuation character. The long runs of "[" and "{" strain the
        // parser's nesting. An erase that reaches past the end simply stops there.
        case 0: frame[at] = static_cast<char>(rng()); break;
        case 1: frame.erase(at, 1 + rng() % 6); break;
        default: frame.insert(at, std::string(1 + rng() % 40, "[{\"\\,:"[rng() % 6])); break;
      }
    }
    ws->Receive(frame);
    // The frame isn't percent-encoded, so stray "%", "&" and "+" bytes reach the form decoder as
    // well as the JSON parser.
    HttpRequest send = Request("send", Query(token, "webSockets"), "data=" + frame);
    (void)endpoint_.Handle(send);
    // Cuts the frame down to at most 12 bytes and uses it as a cursor, so the cursor parser sees
    // damaged input too. The poll names long polling while the WebSocket is open, and the socket
    // has to survive that.
    HttpRequest poll = Request("poll", Query(token, "longPolling"), "messageId=" + frame.substr(0, 12));
    (void)endpoint_.Handle(poll);
  }
  log::SetLevel(log::Level::Info);
  ASSERT_TRUE(endpoint_.IsConnected(id_));
  ws->sent.clear();
  ws->Receive(R"({"H":"event","M":"Echo","A":[],"I":99})");
  ASSERT_FALSE(ws->sent.empty());
  // Echo's own message goes out ahead of the result, so the result is the last frame.
  EXPECT_EQ(json::parse(ws->sent.back()), json::parse(R"({"I":"99"})"));
}

TEST_F(HubEndpointTest, ANewTransportReplacesTheOldOne) {
  const std::string token = Negotiate();
  auto first = OpenWebSocket(token);
  auto request = Request("reconnect", Query(token, "webSockets"));
  request.websocket = true;
  auto second = std::make_shared<FakeTransport>(TransportKind::WebSockets);
  // The first socket was never dropped. Attaching the second has to close it, or two transports
  // would serve one connection.
  endpoint_.Handle(request).attach(second);
  EXPECT_EQ(first->closes, 1);
  EXPECT_TRUE(endpoint_.IsConnected(id_));
  endpoint_.SendToConnection(id_, "Event", "X", "[]");
  // Just the message sent above; a reconnect brings no init message, and nothing was missed.
  EXPECT_EQ(second->sent.size(), 1u);
}

// The endpoint as the server runs it: frames go when the loop's turn ends (here: when the test
// runs the deferred flushes), one per connection with every message of the turn.
class CoalescingTest : public HubEndpointTest {
 protected:
  // The endpoint hands each flush to this callback instead of running it, and the test decides
  // when the turn is over.
  CoalescingTest() {
    endpoint_.DeferFlushes([this](std::function<void()> flush) { deferred_.push_back(std::move(flush)); });
  }
  // Takes the list away before running it, so a flush that queues another one adds to the next
  // turn and doesn't disturb the loop. The clear is needed because a moved-from vector has no
  // promised content.
  void EndTurn() {
    auto due = std::move(deferred_);
    deferred_.clear();
    for (auto& flush : due) flush();
  }
  // Reduces a frame to one string per message, the method name followed by its arguments, such as
  // A["1"], so that order and content are compared in one step.
  static std::vector<std::string> Methods(const std::string& frame) {
    std::vector<std::string> out;
    const json parsed = json::parse(frame);
    for (const auto& message : parsed["M"]) out.push_back(message["M"].get<std::string>() + message["A"].dump());
    return out;
  }
  std::vector<std::function<void()>> deferred_;
};

TEST_F(CoalescingTest, WhatATurnQueuesGoesAsOneFrameInOrderWithTheLastCursor) {
  const std::string token = Negotiate();
  auto ws = OpenWebSocket(token);
  // Saved here because the next negotiation overwrites id_.
  const std::string alice = id_;
  auto other = OpenWebSocket(Negotiate());
  const std::size_t before = ws->sent.size();
  endpoint_.SendToConnection(alice, "Event", "A", R"(["1"])");
  endpoint_.SendToConnection(id_, "Event", "A", R"(["x"])");
  endpoint_.SendToConnection(alice, "Event", "B", R"(["2"])");
  endpoint_.SendToConnection(alice, "Event", "C", R"(["3"])");
  EXPECT_EQ(ws->sent.size(), before) << "nothing goes before the turn ends";
  // Two connections have messages waiting, and the endpoint still asks for a single flush.
  EXPECT_EQ(deferred_.size(), 1u) << "one flush per turn, however many messages";
  EndTurn();
  ASSERT_EQ(ws->sent.size(), before + 1);
  // Each connection counts its own messages: the one sent to the other connection in between
  // doesn't move this cursor, so A, B and C are d-1 to d-3.
  EXPECT_EQ(json::parse(ws->sent.back())["C"], "d-3");
  EXPECT_EQ(Methods(ws->sent.back()), (std::vector<std::string>{R"(A["1"])", R"(B["2"])", R"(C["3"])"}));
  EXPECT_EQ(Methods(other->sent.back()), (std::vector<std::string>{R"(A["x"])"}));

  // A reconnect from that cursor misses nothing and replays nothing.
  ws->Drop();
  endpoint_.SendToConnection(alice, "Event", "D", R"(["4"])");
  auto request = Request("reconnect", Query(token, "webSockets"));
  // The last frame's cursor stands for all three of its messages, so only "D", number d-4, is due.
  request.query["messageId"] = "d-3";
  request.websocket = true;
  auto again = std::make_shared<FakeTransport>(TransportKind::WebSockets);
  endpoint_.Handle(request).attach(again);
  EndTurn();
  ASSERT_EQ(again->sent.size(), 1u);
  EXPECT_EQ(Methods(again->sent[0]), (std::vector<std::string>{R"(D["4"])"}));
}

TEST_F(CoalescingTest, ABusyTransportGetsEverythingThatCameMeanwhileInTheNextFrame) {
  auto ws = OpenWebSocket(Negotiate());
  const std::size_t before = ws->sent.size();
  endpoint_.SendToConnection(id_, "Event", "A", "[]");
  EndTurn();
  ASSERT_EQ(ws->sent.size(), before + 1);
  ws->busy = true;
  endpoint_.SendToConnection(id_, "Event", "B", "[]");
  // The flush does run, but a busy transport makes it leave the message queued, and "C" then joins
  // it.
  EndTurn();
  endpoint_.SendToConnection(id_, "Event", "C", "[]");
  EndTurn();
  EXPECT_EQ(ws->sent.size(), before + 1) << "held while the transport writes";
  // Once the transport has finished writing, the waiting messages go out straight away, without
  // another EndTurn.
  ws->Drain();
  ASSERT_EQ(ws->sent.size(), before + 2);
  EXPECT_EQ(Methods(ws->sent.back()), (std::vector<std::string>{"B[]", "C[]"}));

  // Held bytes are bounded: past them the frames go to the transport, whose own queue bound
  // drops a peer that does not read.
  ws->busy = true;
  // 40,004 bytes with brackets and quotes. One such message may be held for a busy transport,
  // while two, a little over 80,000 bytes, exceed the bound and are sent.
  const std::string big = "[\"" + std::string(40'000, 'x') + "\"]";
  endpoint_.SendToConnection(id_, "Event", "Big", big);
  EndTurn();
  EXPECT_EQ(ws->sent.size(), before + 2);
  endpoint_.SendToConnection(id_, "Event", "Big", big);
  EndTurn();
  ASSERT_EQ(ws->sent.size(), before + 3);
  // Both go in one frame although the transport is still busy.
  EXPECT_EQ(json::parse(ws->sent.back())["M"].size(), 2u);
}

TEST_F(CoalescingTest, ACallsRepliesGoBeforeItsResult) {
  auto ws = OpenWebSocket(Negotiate());
  const std::size_t before = ws->sent.size();
  ws->busy = true;  // even while a frame is being written
  ws->Receive(R"({"H":"event","M":"Echo","A":[1],"I":7})");
  // There is no EndTurn here: a call's result forces out what is queued for that connection first,
  // so a client never sees the result before the messages that belong to it.
  ASSERT_EQ(ws->sent.size(), before + 2);
  EXPECT_EQ(Methods(ws->sent[before]), (std::vector<std::string>{"Echoed[1]"}));
  EXPECT_EQ(json::parse(ws->sent[before + 1]), json::parse(R"({"I":"7"})"));
}

TEST_F(CoalescingTest, AHeldPollAnswersOnceWithEverythingOfTheTurn) {
  const std::string token = Negotiate();
  endpoint_.Handle(Request("connect", Query(token, "longPolling")));
  endpoint_.Handle(Request("start", Query(token, "longPolling")));
  auto poll = endpoint_.Handle(Request("poll", Query(token, "longPolling"), "messageId=d-0"));
  auto held = std::make_shared<FakeTransport>(TransportKind::LongPolling);
  poll.attach(held);
  // A held poll can be answered once. If this message went out at once, "B" would have to wait for
  // another poll.
  endpoint_.SendToConnection(id_, "Event", "A", "[]");
  endpoint_.SendToConnection(id_, "Event", "B", "[]");
  EXPECT_TRUE(held->sent.empty());
  EndTurn();
  ASSERT_EQ(held->sent.size(), 1u);
  EXPECT_EQ(json::parse(held->sent[0])["C"], "d-2");
  EXPECT_EQ(Methods(held->sent[0]), (std::vector<std::string>{"A[]", "B[]"}));
}

TEST_F(CoalescingTest, ASlotReachesOnlyTheConnectionItWasResolvedFor) {
  auto ws = OpenWebSocket(Negotiate());
  // Resolves the id once, so that later sends can use the slot in place of the id.
  const server::ConnectionSlot slot = endpoint_.SlotOf(id_);
  ASSERT_TRUE(slot.valid());
  // Built without naming a connection, so the same prepared message can be sent to several; it is
  // used for two different ones below.
  const auto message = endpoint_.Prepare("Event", "Room", "[]");
  EXPECT_TRUE(endpoint_.Send(slot, message));
  // The slot is good, but the hub name is unknown to the endpoint, so nothing is queued, as the
  // frame checked below confirms.
  EXPECT_FALSE(endpoint_.Send(slot, endpoint_.Prepare("NoSuchHub", "Room", "[]")));
  EndTurn();
  EXPECT_EQ(Methods(ws->sent.back()), (std::vector<std::string>{"Room[]"}));

  // The connection ends; a new one may take its place in the table, but not its messages.
  endpoint_.End(id_);
  EndTurn();
  auto next = OpenWebSocket(Negotiate());
  EXPECT_FALSE(endpoint_.SlotOf("gone").valid());
  // The old slot must be refused even if the new connection now sits in the same place, or a
  // room's messages would reach somebody else.
  EXPECT_FALSE(endpoint_.Send(slot, message));
  EndTurn();
  EXPECT_EQ(next->sent.size(), 1u);  // the init message only
  // The same prepared message is accepted once the slot is resolved from the new id, so it was the
  // old slot that was out of date and not the message.
  EXPECT_TRUE(endpoint_.Send(endpoint_.SlotOf(id_), message));
}

}  // namespace
}  // namespace ludo::testing
