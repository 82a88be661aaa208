/*
 * Checks the connection's life cycle: how the hub address is built, when waiting callbacks run,
 * how lost internet is reported and when a closed connection is tried again. Most tests work
 * through the fixture's manager and count the negotiate requests, since each new attempt to open
 * begins with one. Manual timers give every retry an exact moment, and several tests listen to
 * events that are static members of SignalRConnection.
 */
#include "ConnectionFixture.h"

namespace ludo::network {
namespace {

using hub::ConnectionState;
using testing::ConnectionFixture;

class SignalRConnectionTest : public ConnectionFixture {};

TEST(SignalRConnectionAddress, IsBuiltWithTwoSlashes) {
  struct Case {
    bool allow_http;
    std::string address;
    std::string hub;
  };
  const std::vector<Case> cases = {
      {true, "  game.test:5000 ", "http://game.test:5000//signalr"},
      {false, " https://game.test ", "https://game.test//signalr"},
      {false, "https://game.test/", "https://game.test///signalr"},
  };
  testing::ManualTimers timers;
  testing::FakeHttp http;
  testing::FakeDevice device;
  for (const auto& c : cases) {
    SignalRConnection connection({http, nullptr, timers, device, testing::TestKey()});
    connection.SetIsAllowHttp(c.allow_http);
    connection.SetServerAddress(c.address);
    EXPECT_EQ(connection.HubAddress(), c.hub);
  }
}

// An address of blanks counts as empty. The failure callback runs inside Connect itself, so no
// timer or reply is needed before the checks.
TEST_F(SignalRConnectionTest, EmptyAddressFailsWithoutOpening) {
  manager.SetServerAddress("   ");
  std::string failure;
  bool connected = false;
  manager.Connect([&] { connected = true; }, [&](const std::string& e) { failure = e; });
  EXPECT_EQ(failure, "Invelid server address!");
  EXPECT_FALSE(connected);
  EXPECT_TRUE(http.sent.empty());
}

TEST_F(SignalRConnectionTest, AliveGateRunsAtOnceWhenConnected) {
  BringUp();
  bool ran = false;
  manager.IsAlive([&] { ran = true; }, [](const std::string&) {});
  EXPECT_TRUE(ran);
}

// There is one waiting place, not a queue: the second IsAlive call replaces the first, whose
// callback never runs.
TEST_F(SignalRConnectionTest, OnlyTheNewestWaitingCallbackRunsWhenTheConnectionReturns) {
  BringUp();
  current->Lose("cut");
  ASSERT_EQ(manager.ConnectionState(), ConnectionState::Reconnecting);
  std::vector<int> ran;
  manager.IsAlive([&] { ran.push_back(1); }, [](const std::string&) {});
  manager.IsAlive([&] { ran.push_back(2); }, [](const std::string&) {});
  current->Open();  // the gate asked for the reconnect at once
  EXPECT_EQ(manager.ConnectionState(), ConnectionState::Connected);
  EXPECT_EQ(ran, (std::vector<int>{2}));
}

// After a deliberate Disconnect the gate opens the connection itself and runs the callback once
// that is done.
TEST_F(SignalRConnectionTest, AliveGateOpensAClosedConnection) {
  manager.Disconnect([] {});
  bool ran = false;
  manager.IsAlive([&] { ran = true; }, [](const std::string&) {});
  CompleteOpen();
  EXPECT_TRUE(ran);
}

TEST_F(SignalRConnectionTest, InternetWatchTicksWhileOfflineAndReportsTheReturnOnce) {
  std::vector<std::pair<double, InternetState>> heard;
  auto listening = SignalRConnection::InternetStateChange.Subscribe(
      [&](InternetState s) { heard.emplace_back(timers.Now(), s); });
  auto frames = [&](double seconds) {
    // Adding 0.1 repeatedly is inexact, so the small margin keeps rounding from adding an extra
    // frame. Twelve seconds give 120 frames.
    for (double t = 0; t < seconds - 1e-9; t += 0.1) {
      manager.Update();
      timers.Advance(0.1);
    }
  };
  device.internet = false;
  frames(12.0);
  device.internet = true;
  frames(6.0);
  // Offline reports fall at 0.5, 5.5 and 10.5 s, and the next would be due at 15.5. The internet
  // returns at 12.0 and adds the fourth entry; the six seconds after that add none.
  ASSERT_EQ(heard.size(), 4u);
  const double expected[] = {0.5, 5.5, 10.5};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(heard[i].first, expected[i], 1e-6);
    EXPECT_EQ(heard[i].second, InternetState::Disconnect);
  }
  EXPECT_NEAR(heard[3].first, 12.0, 1e-6);
  EXPECT_EQ(heard[3].second, InternetState::Connect);
}

// The first retry comes 1 s after a close and later ticks follow 5 s apart. Being offline skips
// the attempt but keeps the ticks running, so the rhythm is unchanged when the internet returns.
TEST_F(SignalRConnectionTest, ReconnectCycleRetriesAClosedConnectionAndPausesWhileOffline) {
  manager.Connect([] {}, [](const std::string&) {});
  ASSERT_TRUE(http.Answer("/negotiate", 503, ""));
  ASSERT_EQ(manager.ConnectionState(), ConnectionState::Closed);
  timers.Advance(0.9);
  EXPECT_EQ(http.CountSent("/negotiate"), 1);
  timers.Advance(0.2);  // 1 s after the close
  EXPECT_EQ(http.CountSent("/negotiate"), 2);
  ASSERT_TRUE(http.Answer("/negotiate", 503, ""));  // closed again at 1.1 s

  device.internet = false;
  manager.Update();
  timers.Advance(15.0);  // ticks at 2.1, 7.1, 12.1 s do nothing while offline
  EXPECT_EQ(http.CountSent("/negotiate"), 2);
  device.internet = true;
  manager.Update();
  timers.Advance(4.9);  // the tick at 17.1 s tries again
  EXPECT_EQ(http.CountSent("/negotiate"), 3);
  CompleteOpen();
  EXPECT_EQ(manager.ConnectionState(), ConnectionState::Connected);
  // Once connected the cycle must end; thirty seconds would cover several more ticks.
  timers.Advance(30);
  EXPECT_EQ(http.CountSent("/negotiate"), 3);
}

TEST_F(SignalRConnectionTest, ReconnectCycleRaisesReconnectedToServerWhenItSucceeds) {
  int reconnected = 0;
  // Subscribed before the first connection, so a final count of 1 also shows that an ordinary
  // first open does not raise the event.
  auto listening = SignalRConnection::ReconnectedToServer.Subscribe([&] { ++reconnected; });
  BringUp();
  // A message with E ends the connection as Closed, unlike a lost transport, which leaves it
  // Reconnecting.
  current->Receive(R"({"E":"server restarting"})");
  ASSERT_EQ(manager.ConnectionState(), ConnectionState::Closed);
  timers.Advance(1.0);
  CompleteOpen();
  EXPECT_EQ(reconnected, 1);
}

TEST_F(SignalRConnectionTest, OfflineModeClosesAndStaysClosed) {
  BringUp();
  int changes = 0;
  auto listening = SignalRConnection::ConnectionStateChanged.Subscribe(
      [&](SignalRConnection&, ConnectionState, ConnectionState) { ++changes; });
  manager.SetIsOfflineMode(true);
  EXPECT_EQ(manager.ConnectionState(), ConnectionState::Closed);
  EXPECT_EQ(http.CountSent("/abort"), 1);
  timers.Advance(60);
  EXPECT_EQ(http.CountSent("/negotiate"), 1);
  // The switch to offline mode closes the connection without announcing a state change, which also
  // keeps the disconnect toast away.
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(ui->toasts.empty());
}

// The callback runs before Disconnect returns in both cases, with nothing open and with a live
// connection, so callers need not wait for a reply.
TEST_F(SignalRConnectionTest, DisconnectCompletesAtOnceWhenNothingIsOpen) {
  int closed = 0;
  manager.Disconnect([&] { ++closed; });
  EXPECT_EQ(closed, 1);
  BringUp();
  manager.Disconnect([&] { ++closed; });
  EXPECT_EQ(closed, 2);
  EXPECT_TRUE(manager.IsDisconnected());
}

}  // namespace
}  // namespace ludo::network
