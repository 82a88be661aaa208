/*
 * Tests the URL helpers and the long-polling transport on their own, without a hub connection
 * above them. The transport is started with a request and a set of handlers, then each fake HTTP
 * answer makes it deliver a message, send the next poll or report a loss. Requests are checked by
 * their position in http.sent, so the order of the steps matters.
 */
#include <gtest/gtest.h>

#include "Fakes.h"
#include "network/http/Url.h"
#include "network/hub/LongPollingTransport.h"

namespace ludo::network {
namespace {

// The scheme is lowercased, a missing port is filled in from the scheme (443 for https and wss),
// brackets around an IPv6 host and the fragment are dropped, and the target always begins with a
// slash. A missing or unknown scheme, an empty host and a port with a letter in it are refused.
TEST(UrlTest, SplitsAddressesAndKeepsTheirPath) {
  struct Case {
    std::string text;
    bool ok;
    std::string scheme, host, port, target;
  };
  const std::vector<Case> cases = {
      {"http://127.0.0.1:5000//signalr/negotiate?a=1", true, "http", "127.0.0.1", "5000", "//signalr/negotiate?a=1"},
      {"HTTPS://game.test", true, "https", "game.test", "443", "/"},
      {"ws://[::1]:81/x#frag", true, "ws", "::1", "81", "/x"},
      {"wss://h?q", true, "wss", "h", "443", "/?q"},
      {"game.test:5000//signalr", false, "", "", "", ""},
      {"ftp://h/x", false, "", "", "", ""},
      {"http://h:50x0/", false, "", "", "", ""},
      {"http:///path", false, "", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto url = http::ParseUrl(c.text);
    ASSERT_EQ(url.ok(), c.ok);
    // A refused address has no value, so its parts must not be read.
    if (!c.ok) continue;
    EXPECT_EQ(url->scheme, c.scheme);
    EXPECT_EQ(url->host, c.host);
    EXPECT_EQ(url->port, c.port);
    EXPECT_EQ(url->target, c.target);
  }
  // Encoding works on UTF-8 bytes, so é becomes two escapes, while ~ is left alone.
  EXPECT_EQ(http::PercentEncode("a b/+=é~"), "a%20b%2F%2B%3D%C3%A9~");
  // The query and one trailing slash are dropped before joining, but the double slash inside the
  // path survives.
  EXPECT_EQ(http::JoinPath("http://h//signalr/?x=1", "poll"), "http://h//signalr/poll");
}

class LongPollingTest : public ::testing::Test {
 protected:
  void Start(bool reconnect) {
    hub::TransportRequest request;
    request.base_url = "http://h//signalr";
    request.query = "clientProtocol=2.1&connectionToken=t";
    request.reconnect = reconnect;
    request.message_id = "d-1";
    request.groups_token = "g 1";
    hub::TransportHandlers handlers;
    handlers.on_message = [this](std::string text) { messages.push_back(text); };
    handlers.on_lost = [this](std::string why) { lost.push_back(why); };
    // Reads the members at each call, so a test can move the cursor between polls.
    handlers.cursor = [this] { return std::make_pair(cursor, groups); };
    transport.Start(request, handlers, [this](Result<void> r) { opened.push_back(r.ok() ? "ok" : r.error().message); });
  }

  testing::ManualTimers timers;
  testing::FakeHttp http;
  hub::LongPollingTransport transport{http, timers};
  std::vector<std::string> messages, lost, opened;
  std::string cursor = "d-1", groups;
};

TEST_F(LongPollingTest, ConnectsThenPollsWithTheNewestCursor) {
  Start(false);
  EXPECT_EQ(http.sent[0].url, "http://h//signalr/connect?transport=longPolling&clientProtocol=2.1&connectionToken=t");
  ASSERT_TRUE(http.Answer("/connect", 200, R"({"C":"d-1","S":1,"M":[]})"));
  EXPECT_EQ(opened, (std::vector<std::string>{"ok"}));
  EXPECT_EQ(messages.size(), 1u);
  // An empty groups token is left out of the body altogether.
  EXPECT_EQ(http.sent[1].body, "messageId=d-1");
  // Set before the poll is answered, because that answer immediately triggers the next poll, which
  // reads the cursor then.
  cursor = "d-2";
  groups = "grp";
  ASSERT_TRUE(http.Answer("/poll", 200, R"({"C":"d-2","M":[]})"));
  EXPECT_EQ(http.sent[2].body, "messageId=d-2&groupsToken=grp");

  bool sent = false;
  transport.Send(R"({"H":"Event","M":"X","A":[],"I":0})", [&](Result<void> r) { sent = r.ok(); });
  EXPECT_EQ(http.sent[3].body, "data=%7B%22H%22%3A%22Event%22%2C%22M%22%3A%22X%22%2C%22A%22%3A%5B%5D%2C%22I%22%3A0%7D");
  ASSERT_TRUE(http.Answer("/send", 200, R"({"I":"0"})"));
  EXPECT_TRUE(sent);
  // The body of a send's answer is also delivered as a message, since it can carry the result of
  // the call.
  EXPECT_EQ(messages.back(), R"({"I":"0"})");

  ASSERT_TRUE(http.Answer("/poll", Fail("connection reset")));
  EXPECT_EQ(lost, (std::vector<std::string>{"connection reset"}));
}

// A server with nothing to say holds the reconnect request open, so silence has to count as
// success. Nothing is reported at 0.9 s, and "ok" has arrived by 1.1 s. A refusal that comes
// before then is reported as a failure.
TEST_F(LongPollingTest, AHeldReconnectCountsAsReconnectedAndARefusalDoesNot) {
  Start(true);
  EXPECT_EQ(http.sent[0].url.find("http://h//signalr/reconnect?transport=longPolling"), 0u);
  // The token "g 1" comes from the request, as the groups member is still empty, and its space is
  // escaped.
  EXPECT_EQ(http.sent[0].body, "messageId=d-1&groupsToken=g%201");
  timers.Advance(0.9);
  EXPECT_TRUE(opened.empty());
  timers.Advance(0.2);
  EXPECT_EQ(opened, (std::vector<std::string>{"ok"}));

  transport.Stop();
  opened.clear();
  Start(true);
  ASSERT_TRUE(http.Answer("/reconnect", 403, ""));
  EXPECT_EQ(opened, (std::vector<std::string>{"HTTP 403"}));
}

// Both a poll and a send are pending when Stop is called. Stop must cancel them without reporting
// a loss, because the owner ended the transport itself.
TEST_F(LongPollingTest, StopCancelsWhatIsHeld) {
  Start(false);
  ASSERT_TRUE(http.Answer("/connect", 200, R"({"C":"d-1","S":1,"M":[]})"));
  transport.Send("{}", nullptr);
  transport.Stop();
  EXPECT_TRUE(http.pending.empty());
  EXPECT_TRUE(lost.empty());
}

}  // namespace
}  // namespace ludo::network
