// The WebSocket transport when the server goes away while the client is writing: every send
// reports exactly once, and nothing the socket still uses is freed under it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "HostilePeer.h"
#include "TestLoop.h"
#include "WebSocketPeer.h"
#include "network/hub/WebSocketTransport.h"

namespace ludo::network {
namespace {

using ludo::testing::HostilePeer;
using ludo::testing::PeerConnection;

// Accepts the socket, waits for the client's first bytes, then stops sending (the client reads
// the end of the stream) while it goes on reading, so a write in progress can still move.
void HangUpOnFirstBytes(PeerConnection& c) {
  if (!testing::AcceptWebSocket(c) || !c.WaitForData()) return;
  c.StopSending();
  c.DrainUntilClosed();
}

// One connection's transport and what it reported. The loop and the worker are the test's, as the
// program has one of each for all its sockets; the worker stops before the loop goes.
struct Client {
  Client(testing::TestLoop& main, hub::IoWorker& io) : loop(main), transport(io, main.Post()) {}
  testing::TestLoop& loop;
  hub::WebSocketTransport transport;
  std::optional<Result<void>> opened;
  std::optional<std::string> lost;
  std::vector<Result<void>> sent;  // one result per send, in the order they arrived

  bool Open(const HostilePeer& peer) {
    hub::TransportHandlers handlers;
    handlers.on_lost = [this](std::string why) { lost = std::move(why); };
    transport.Start({peer.Address() + "/signalr", "clientProtocol=1.5"}, std::move(handlers),
                    [this](Result<void> result) { opened = std::move(result); });
    return loop.RunUntil([&] { return opened.has_value(); }) && *opened;
  }
  void Send(std::string text) {
    transport.Send(std::move(text), [this](Result<void> result) { sent.push_back(std::move(result)); });
  }
  bool Settled(std::size_t sends) {
    return loop.RunUntil([&] { return lost.has_value() && sent.size() >= sends; });
  }
};

TEST(WebSocketTransport, AServerThatGoesAwayDuringALongWriteEndsItCleanly) {
  HostilePeer peer(HangUpOnFirstBytes);
  testing::TestLoop loop;
  hub::IoWorker io;
  Client client(loop, io);
  ASSERT_TRUE(client.Open(peer));
  // Far more than the socket buffers hold, so the write is still going when the read ends.
  client.Send(std::string(16u << 20, 'x'));
  ASSERT_TRUE(client.Settled(1));
  EXPECT_EQ(client.lost->rfind("read: ", 0), 0u) << *client.lost;
  ASSERT_EQ(client.sent.size(), 1u);

  // A send after the failure is refused with its reason instead of touching the dead socket.
  client.Send("{}");
  ASSERT_TRUE(client.loop.RunUntil([&] { return client.sent.size() == 2; }));
  ASSERT_FALSE(client.sent[1]);
  EXPECT_EQ(client.sent[1].error().message, *client.lost);
  client.transport.Stop();
}

// The server hangs up while a burst of small sends is queued, written or about to be written:
// each send reports once, whichever step the failure finds it in.
TEST(WebSocketTransport, EverySendReportsOnceWhenTheServerHangsUpMidBurst) {
  HostilePeer peer(HangUpOnFirstBytes);
  testing::TestLoop loop;
  hub::IoWorker io;
  constexpr std::size_t kSends = 20;
  for (int round = 0; round < 25; ++round) {
    SCOPED_TRACE(round);
    Client client(loop, io);
    ASSERT_TRUE(client.Open(peer));
    for (std::size_t i = 0; i < kSends; ++i) client.Send(std::string(200 + i * 997, 'm'));
    ASSERT_TRUE(client.Settled(kSends));
    EXPECT_EQ(client.sent.size(), kSends);
    client.transport.Stop();
  }
}

}  // namespace
}  // namespace ludo::network
