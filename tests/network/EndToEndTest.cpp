// Our client against the reference server on 127.0.0.1, over real sockets. Time-outs of the
// connection run in virtual time; the test only waits for the server's answers to arrive.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

#include "OutboxCodes.h"
#include "ConnectionFixture.h"
#include "TempDir.h"
#include "TestLoop.h"
#include "engine/MainThreadQueue.h"
#include "network/NetworkStack.h"
#include "network/RpcController.h"
#include "server/Server.h"

namespace ludo::network {
namespace {

using hub::ConnectionState;
using records::RoomInfo;
using testing::TestLoop;

// Wraps the real socket transport so a test can cut it as a dropped network would.
class CuttableTransport final : public hub::Transport {
 public:
  // The pointer is set on construction, before Start, so it names the newest transport built for
  // the player.
  CuttableTransport(std::unique_ptr<hub::Transport> inner, CuttableTransport** current)
      : inner_(std::move(inner)), current_(current) {
    *current_ = this;
  }
  ~CuttableTransport() override {
    // Clears the pointer only while it still names this transport. If a replacement was built
    // before this one is destroyed, the pointer to the replacement survives.
    if (*current_ == this) *current_ = nullptr;
  }
  std::string_view Name() const override { return inner_->Name(); }
  bool SupportsKeepAlive() const override { return inner_->SupportsKeepAlive(); }
  void Start(hub::TransportRequest request, hub::TransportHandlers handlers,
             std::function<void(Result<void>)> opened) override {
    // Copied before the handlers are moved into the inner transport; afterwards there would be
    // nothing reliable left to copy.
    on_lost_ = handlers.on_lost;
    inner_->Start(std::move(request), std::move(handlers), std::move(opened));
  }
  void Send(std::string payload, std::function<void(Result<void>)> done) override {
    inner_->Send(std::move(payload), std::move(done));
  }
  void Stop() override { inner_->Stop(); }
  void Cut() {
    inner_->Stop();  // the socket really closes
    // Called by hand so that the hub takes the path of a lost connection and not of a stop it
    // asked for. Before Start there is no handler, and Cut only stops the inner transport.
    if (on_lost_) on_lost_("connection reset");
  }

 private:
  std::unique_ptr<hub::Transport> inner_;
  CuttableTransport** current_;
  std::function<void(std::string)> on_lost_;
};

// One game client with its own manager and recordings, while the network stack, timers and device
// are shared with the other players of the test. Its callbacks capture `this`, so a Player must
// stay where it was built.
struct Player {
  Player(NetworkStack& stack, testing::ManualTimers& timers, testing::FakeDevice& device, std::uint16_t port,
         std::vector<std::string> transports)
      : manager({stack.Http(),
                 [&stack, this, transports](std::string_view name) -> std::unique_ptr<hub::Transport> {
                   // A null answer tells the manager that this transport is not to be had, which
                   // pins a player to the names in its list. The list is captured by copy because
                   // the factory is called long after the constructor's argument is gone.
                   if (std::find(transports.begin(), transports.end(), name) == transports.end()) return nullptr;
                   return std::make_unique<CuttableTransport>(stack.Transports()(name), &socket);
                 },
                 timers, device, testing::TestKey()},
                ui) {
    manager.SetIsAllowHttp(true);
    manager.SetServerAddress("127.0.0.1:" + std::to_string(port));
    manager.Awake();
    manager.AttachRpc([this](const records::BaseDataModel& m) { rpc_answers.push_back(m); });
    manager.AttachPublicBrodcast([this](const records::BroadcastDataModel& m) { broadcasts.push_back(m); });
  }

  std::shared_ptr<testing::RecordingUi> ui = std::make_shared<testing::RecordingUi>();
  // Stands before the manager so that it is set to null first and outlives the manager's
  // transports, whose destructor reads and writes it.
  CuttableTransport* socket = nullptr;
  ServerManager manager;
  std::vector<records::BaseDataModel> rpc_answers;
  std::vector<records::BroadcastDataModel> broadcasts;
  std::string user_id;
};

class EndToEndTest : public ::testing::Test {
 protected:
  EndToEndTest() {
    server::ServerOptions options;
    options.listen_address = "127.0.0.1";
    // Port 0 lets the system pick a free port, so test runs do not collide. Start returns the port
    // really taken, and the players connect to that one.
    options.port = 0;
    options.data_dir = data.path() / "server";
    // Must be the key the players use, or neither side could open the other's messages.
    options.key = testing::TestKey();
    options.settings.accounts.pin_hash_ops = 1;  // the cheapest PIN hash: the tests register users
    options.settings.accounts.pin_hash_memory = 8192;
    auto started = server.Start(std::move(options));
    // A fatal assertion cannot be used in a constructor, so the failure is only recorded and the
    // port stays 0.
    if (!started) ADD_FAILURE() << "server did not start: " << started.error().message;
    port = started ? *started : 0;
  }

  // One procedure through the connection manager and its answer.
  std::optional<records::BaseDataModel> Rpc(Player& player, const std::string& method, const records::Any& data) {
    // The answer is recognised by the list growing, not by its method name, so only one procedure
    // may be under way per player. With one answer already in the list, the wait ends at two and
    // the newest is returned. No answer in time gives nullopt.
    const std::size_t before = player.rpc_answers.size();
    player.manager.RaiseEvent(method, data, 0, records::RequestType::RPC);
    if (!loop.RunUntil([&] { return player.rpc_answers.size() > before; })) return std::nullopt;
    return player.rpc_answers.back();
  }
  // The newest code the server sent to a number, from its outbox file.
  std::string LastCode(const std::string& mobile) const {
    return ludo::testing::NewestOutboxCode(data.path() / "server" / "outbox.jsonl", mobile, "");
  }
  // Connects the hub, registers a new user as the game does and connects it.
  bool Connect(Player& player, const std::string& name) {
    bool connected = false, user_connected = false;
    player.manager.Connect([&] { connected = true; }, [](const std::string&) {});
    if (!loop.RunUntil([&] { return connected; })) return false;
    // The counter gives every user of a test a different ten-digit number: 9000000001 for the
    // first, 9000000002 for the second.
    const std::string mobile = std::to_string(9000000000LL + ++registered);
    auto otp = Rpc(player, "getotp", records::Any{{"MobNo", mobile}, {"UName", name}, {"PIN", "246810"}, {"DeviceId", "d"}});
    if (!otp || !otp->Status) return false;
    // The code can be read only after "getotp" has been answered, since the server writes it to
    // the outbox while handling that request.
    const std::string code = LastCode(mobile);
    // The name sent here is only the masked number, such as 90000XXXXX. The profile keeps the name
    // given with "getotp": the first test reads "bob" back.
    auto registered_user = Rpc(player, "registeruser",
                               records::Any{{"MobNo", mobile}, {"UName", mobile.substr(0, 5) + "XXXXX"}, {"PIN", code},
                                            {"Otp", code}, {"RegisterType", "MOBILE"}});
    if (!registered_user || !registered_user->Status) return false;
    player.user_id = registered_user->Data.value("UserId", "");
    // Drops the two registration answers, so the list a test sees starts empty.
    player.rpc_answers.clear();
    player.manager.ConnectUser(player.user_id, [&] { user_connected = true; }, [] {});
    return loop.RunUntil([&] { return user_connected; });
  }
  int registered = 0;

  ::ludo::testing::TempDir data;
  // Declared after the temporary folder, so it is destroyed before the folder that holds its data.
  // The stack comes last because it is built on the loop and the timers.
  server::Server server;
  std::uint16_t port = 0;
  TestLoop loop;
  testing::ManualTimers timers;
  testing::FakeDevice device;
  NetworkStack stack{loop.Post(), timers};
};

records::TableInfoModel Table() {
  records::TableInfoModel table;
  table.LobbyName = "classic-2";
  table.MaxPlayer = 2;
  return table;
}

TEST_F(EndToEndTest, TwoPlayersMeetTalkRejoinAndLeave) {
  Player alice(stack, timers, device, port, {"webSockets"});
  Player bob(stack, timers, device, port, {"webSockets"});
  ASSERT_TRUE(Connect(alice, "alice"));
  ASSERT_TRUE(Connect(bob, "bob"));
  EXPECT_EQ(alice.manager.signalR()->TransportName(), "webSockets");

  std::optional<RoomInfo> alice_room, bob_room;
  // The room must exist before bob asks for a random one, so the test waits for this answer first;
  // with no free room a random join is refused, as the last test shows.
  alice.manager.JoinGame(Table(), records::GameJoinMode::CreateAndJoin, [&](const RoomInfo& r) { alice_room = r; },
                         [&](const RoomInfo&) { ADD_FAILURE() << "create refused"; }, true);
  ASSERT_TRUE(loop.RunUntil([&] { return alice_room.has_value(); }));
  ASSERT_TRUE(alice_room->RoomId.has_value());
  bob.manager.JoinGame(Table(), records::GameJoinMode::RandomJoin, [&](const RoomInfo& r) { bob_room = r; },
                       [&](const RoomInfo&) { ADD_FAILURE() << "random join refused"; }, true);
  ASSERT_TRUE(loop.RunUntil([&] { return bob_room.has_value(); }));
  EXPECT_EQ(bob_room->RoomId, alice_room->RoomId);

  alice.manager.PublicBrodcast("ChatMessage", records::Any{{"Msg", "namaste"}});
  ASSERT_TRUE(loop.RunUntil([&] { return !bob.broadcasts.empty(); }));
  EXPECT_EQ(bob.broadcasts[0].Method, "ChatMessage");
  EXPECT_EQ(bob.broadcasts[0].Data["Msg"], "namaste");

  // A procedure answers through the procedure receiver; another user's profile is refused.
  auto mine = Rpc(bob, "getprofile", records::Any{{"UserId", bob.user_id}});
  ASSERT_TRUE(mine);
  EXPECT_EQ(mine->Method, "getprofile");
  EXPECT_TRUE(mine->Status);
  EXPECT_EQ(mine->Data["UName"], "bob");
  // A refusal is still an answer: Rpc returns a value, and only its Status is false.
  auto theirs = Rpc(bob, "getprofile", records::Any{{"UserId", alice.user_id}});
  ASSERT_TRUE(theirs);
  EXPECT_FALSE(theirs->Status);

  // The socket drops; the hub reconnects with its cursor and the player takes the seat again.
  ASSERT_NE(alice.socket, nullptr);
  alice.socket->Cut();
  // Checked without running the loop, because the cut is reported within the call and the state
  // changes at once.
  EXPECT_EQ(alice.manager.ConnectionState(), ConnectionState::Reconnecting);
  // The reconnect delay runs on the manual timers, so nothing is retried until time is moved. The
  // new connection itself uses real sockets and needs the loop below.
  timers.Advance(2.0);
  ASSERT_TRUE(loop.RunUntil([&] { return alice.manager.ConnectionState() == ConnectionState::Connected; }));
  std::optional<RoomInfo> rejoined;
  alice.manager.ReJoinRoom(*alice_room, [&](const RoomInfo& r) { rejoined = r; },
                           [&](const RoomInfo&) { ADD_FAILURE() << "rejoin refused"; });
  ASSERT_TRUE(loop.RunUntil([&] { return rejoined.has_value(); }));
  EXPECT_EQ(rejoined->RoomId, alice_room->RoomId);

  bob.manager.PublicBrodcast("SendEmoji", records::Any{{"Emoji", 3}});
  // Waiting for a non-empty list would not do: a sender receives its own broadcasts too, so alice
  // may already hold her "ChatMessage". The test waits until the newest one is the emoji.
  ASSERT_TRUE(loop.RunUntil([&] {
    return !alice.broadcasts.empty() && alice.broadcasts.back().Method == std::string("SendEmoji");
  }));
  EXPECT_EQ(alice.broadcasts.back().Data["Emoji"], 3);

  std::optional<RoomInfo> left;
  bob.manager.LeaveRoom([&](const RoomInfo& r) { left = r; });
  ASSERT_TRUE(loop.RunUntil([&] { return left.has_value(); }));
  EXPECT_FALSE(bob.manager.ActiveRoom().RoomId.has_value());

  bool closed = false;
  alice.manager.Disconnect([&] { closed = true; });
  // No loop run stands between the call and this check, so Disconnect has to report back before it
  // returns.
  EXPECT_TRUE(closed);
}

// The server sends what it has for a connection in one frame (or one poll answer): a burst of
// broadcasts still reaches the client one by one and in order, over either transport.
TEST_F(EndToEndTest, ABurstOfBroadcastsArrivesWholeAndInOrder) {
  // Both passes use the same server, but the players are built anew and leave scope at the end of
  // each pass.
  for (const char* transport : {"webSockets", "longPolling"}) {
    SCOPED_TRACE(transport);
    Player alice(stack, timers, device, port, {transport});
    Player bob(stack, timers, device, port, {transport});
    ASSERT_TRUE(Connect(alice, std::string("alice-") + transport));
    ASSERT_TRUE(Connect(bob, std::string("bob-") + transport));
    records::TableInfoModel table = Table();
    // Each pass gets a lobby name of its own, such as burst-webSockets, since the room of the
    // first pass was never explicitly left.
    table.LobbyName = std::string("burst-") + transport;
    std::optional<RoomInfo> alice_room, bob_room;
    alice.manager.JoinGame(table, records::GameJoinMode::CreateAndJoin, [&](const RoomInfo& r) { alice_room = r; },
                           [&](const RoomInfo&) { ADD_FAILURE() << "create refused"; }, true);
    ASSERT_TRUE(loop.RunUntil([&] { return alice_room.has_value(); }));
    bob.manager.JoinGame(table, records::GameJoinMode::RandomJoin, [&](const RoomInfo& r) { bob_room = r; },
                         [&](const RoomInfo&) { ADD_FAILURE() << "random join refused"; }, true);
    ASSERT_TRUE(loop.RunUntil([&] { return bob_room.has_value(); }));

    constexpr int kBurst = 6;
    for (int n = 0; n < kBurst; ++n) alice.manager.PublicBrodcast("ChatMessage", records::Any{{"n", n}});
    // Both lists must fill, because alice hears her own messages as well. The wait accepts six or
    // more, and the exact count below then catches a duplicate that has already arrived.
    ASSERT_TRUE(loop.RunUntil([&] { return bob.broadcasts.size() >= kBurst && alice.broadcasts.size() >= kBurst; }));
    for (auto* player : {&alice, &bob}) {
      ASSERT_EQ(player->broadcasts.size(), static_cast<std::size_t>(kBurst));
      // Nothing was broadcast before the burst, so the entry at index n must carry the number n; a
      // swapped or lost message breaks the match.
      for (int n = 0; n < kBurst; ++n) EXPECT_EQ(player->broadcasts[static_cast<std::size_t>(n)].Data["n"], n);
    }
  }
}

// Only long polling is offered here, so registration, joining and procedures all have to work
// without a socket. A procedure the server does not know must still be answered, or Rpc would
// return nullopt.
TEST_F(EndToEndTest, LongPollingCarriesTheSameRoad) {
  Player carol(stack, timers, device, port, {"longPolling"});
  ASSERT_TRUE(Connect(carol, "carol"));
  EXPECT_EQ(carol.manager.signalR()->TransportName(), "longPolling");
  std::optional<RoomInfo> room;
  carol.manager.JoinGame(Table(), records::GameJoinMode::CreateAndJoin, [&](const RoomInfo& r) { room = r; },
                         [&](const RoomInfo&) { ADD_FAILURE() << "create refused"; }, false);
  ASSERT_TRUE(loop.RunUntil([&] { return room.has_value(); }));
  auto unknown = Rpc(carol, "nosuchprocedure", records::Any{{"UserId", carol.user_id}});
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->Message, "Unknown method");
}

// The fixture starts a new server with an empty folder for each test, so no room exists to be
// found. The refusal must come through the second callback and leave the manager without an active
// room.
TEST_F(EndToEndTest, RandomJoinWithoutAFreeRoomIsRefused) {
  Player dave(stack, timers, device, port, {"webSockets"});
  ASSERT_TRUE(Connect(dave, "dave"));
  bool refused = false;
  dave.manager.JoinGame(Table(), records::GameJoinMode::RandomJoin, [](const RoomInfo&) { ADD_FAILURE(); },
                        [&](const RoomInfo&) { refused = true; }, true);
  ASSERT_TRUE(loop.RunUntil([&] { return refused; }));
  EXPECT_FALSE(dave.manager.ActiveRoom().RoomId.has_value());
}

}  // namespace
}  // namespace ludo::network
