// The server's sockets against clients that misbehave: real sockets on loopback, with the
// server's deadlines and caps set small so each case takes a second or less.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spdlog/sinks/base_sink.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <thread>

#include "ServerFixture.h"
#include "base/Strings.h"
#include "envelope/Base64.h"
#include "server/net/HttpServer.h"
#include "server/util/LogLimiter.h"

namespace ludo::testing {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// A plain TCP connection from a chosen loopback address (the server counts per address).
class RawSocket {
 public:
  // `connect_now` false: the descriptor is taken now and Connect() connects it later.
  RawSocket(std::uint16_t port, const char* from = "127.0.0.1", bool connect_now = true) : port_(port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, from, &local.sin_addr);
    bound_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0;
    if (connect_now) Connect();
  }
  bool Connect() {
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(port_);
    ::inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
    connected_ = bound_ && ::connect(fd_, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0;
    return connected_;
  }
  ~RawSocket() {
    if (fd_ >= 0) ::close(fd_);
  }
  RawSocket(const RawSocket&) = delete;
  RawSocket& operator=(const RawSocket&) = delete;

  bool connected() const { return connected_; }
  bool Send(std::string_view bytes) {
    while (!bytes.empty()) {
      ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }
  // Reads until the server closes, `until` is seen, or `timeout` passes.
  std::string Read(std::chrono::milliseconds timeout, std::string_view until = {}) {
    std::string out;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!closed_ && (until.empty() || out.find(until) == std::string::npos)) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
      char buffer[64 * 1024];
      ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) closed_ = true;
      else out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
  }
  // Whether the server closes the connection within `timeout` (what it sends is read away).
  bool ClosedWithin(std::chrono::milliseconds timeout) {
    Read(timeout);
    return closed_;
  }

 private:
  std::uint16_t port_ = 0;
  int fd_ = -1;
  bool bound_ = false;
  bool connected_ = false;
  bool closed_ = false;
};

std::string Get(const std::string& target) { return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"; }

int StatusOf(const std::string& response) {
  return response.rfind("HTTP/1.1 ", 0) == 0 ? std::atoi(response.c_str() + 9) : 0;
}

std::string BodyOf(const std::string& response) {
  auto end = response.find("\r\n\r\n");
  return end == std::string::npos ? std::string() : response.substr(end + 4);
}

class TransportLimits : public ServerFixture {
 protected:
  void Configure(server::ServerOptions& options) override {
    options.http_limits.header_timeout = 400ms;
    options.http_limits.body_timeout = 800ms;
    options.http_limits.write_timeout = 400ms;
    if (adjust_) adjust_(options);
  }
  // Restarts the server with some options changed.
  void Restart(std::function<void(server::ServerOptions&)> adjust) {
    server_.Stop();
    adjust_ = std::move(adjust);
    SetUp();
  }

  std::function<void(server::ServerOptions&)> adjust_;
};

TEST_F(TransportLimits, AWebSocketOutlivesTheHeaderDeadline) {
  auto alice = UserClient("alice");
  // Idle for several header deadlines, then busy: the socket is still the same one.
  EXPECT_FALSE(alice->Receives("nothing", 2s));
  ASSERT_TRUE(alice->IsOpen());
  ASSERT_TRUE(alice->Call("ConnectUser", ActorJson(User("alice").user_id)).ok());
  EXPECT_TRUE(alice->Expect("OnConnectUser").ok());
}

TEST_F(TransportLimits, BodiesUpToTheirLimitAreReadAndLargerOnesRefusedWithAMessage) {
  auto alice = UserClient("alice");
  const TestUser& user = User("alice");
  const std::string session = "UserId=" + user.user_id + "&Guid=" + strings::PercentEncode(user.guid);
  const std::string address = "/api/UploadProfilePic?" + session;
  // A 4 MB picture (its Base64 form is over 5 MB) is stored.
  const std::string picture = std::string("\xFF\xD8\xFF\xE0", 4) + std::string(4'000'000 - 6, 'p') + "\xFF\xD9";
  int status = 0;
  auto stored = HubTestClient::HttpPost(port_, address,
                                        session + "&ProfilePic=" + strings::PercentEncode(envelope::Base64Encode(picture)), &status);
  ASSERT_TRUE(stored.ok()) << stored.error().message;
  EXPECT_EQ(status, 200);
  EXPECT_EQ(json::parse(*stored)["Status"], true) << *stored;

  // A 30 MB one is refused with a message, whether the client waits for leave to send or not.
  for (const char* expect : {"", "Expect: 100-continue\r\n"}) {
    RawSocket socket(port_);
    ASSERT_TRUE(socket.Send("POST " + address + " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                            "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 40000000\r\n" +
                            std::string(expect) + "\r\n"));
    if (!*expect) socket.Send(std::string(256 * 1024, 'x'));
    const std::string answer = socket.Read(2s, "}");
    EXPECT_EQ(StatusOf(answer), 413) << "[" << expect << "] " << answer.size() << answer.substr(0, 200);
    json body = json::parse(BodyOf(answer), nullptr, false);
    ASSERT_TRUE(body.is_object()) << answer.substr(0, 200);
    EXPECT_EQ(body["Status"], false);
    EXPECT_EQ(body["Message"], "The request is too large: at most 24 MB can be sent.");
  }
}

TEST_F(TransportLimits, HeadAnswersWithTheHeaderOfGetAndNoBody) {
  RawSocket socket(port_);
  ASSERT_TRUE(socket.Send("HEAD /health HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n" + Get("/health")));
  const std::string both = socket.Read(2s, "\r\n\r\nok");
  const auto second = both.find("HTTP/1.1", 1);
  ASSERT_NE(second, std::string::npos) << both;
  const std::string head = both.substr(0, second);
  EXPECT_NE(head.find("Content-Length: 2\r\n"), std::string::npos) << head;
  EXPECT_EQ(head.substr(head.size() - 4), "\r\n\r\n") << "the HEAD answer carries a body: " << head;
  EXPECT_EQ(BodyOf(both.substr(second)), "ok");
}

// A client that sends calls whose answers are large and never reads them: the server drops it,
// whether the bytes it has queued or a write that never completes gives it away.
TEST_F(TransportLimits, AClientThatDoesNotReadIsDropped) {
  struct Case {
    const char* name;
    std::size_t max_queued;
    std::chrono::milliseconds write_timeout;
  };
  for (const Case& c : {Case{"queue bound", 256 * 1024, 60s}, Case{"write deadline", 512 * 1024 * 1024, 300ms}}) {
    SCOPED_TRACE(c.name);
    Restart([c](server::ServerOptions& options) {
      options.http_limits.max_queued_bytes = c.max_queued;
      options.http_limits.write_timeout = c.write_timeout;
    });
    auto mallory = Client();
    ASSERT_TRUE(mallory->Connect().ok());
    // Each answer repeats the 60 KB name of a hub that does not exist.
    const std::string call = json{{"H", std::string(60'000, 'h')}, {"M", "m"}, {"A", json::array()}, {"I", 1}}.dump();
    bool dropped = false;
    const auto give_up = std::chrono::steady_clock::now() + 10s;
    for (int sent = 0; !dropped && std::chrono::steady_clock::now() < give_up; ++sent) {
      dropped = !mallory->SendFrame(sent < 1500 ? call : "{}").ok();
      if (sent >= 1500) std::this_thread::sleep_for(20ms);  // 90 MB sent: only the deadline is left
    }
    EXPECT_TRUE(dropped);
    // Others are served as before.
    auto alice = UserClient("alice");
    EXPECT_TRUE(alice->IsOpen());
  }
}

TEST_F(TransportLimits, OneAddressCannotHoldMoreThanItsShareOfUnstartedSockets) {
  Restart([](server::ServerOptions& options) { options.http_limits.max_unstarted_per_address = 4; });
  std::vector<std::unique_ptr<RawSocket>> held;
  for (int i = 0; i < 4; ++i) {
    held.push_back(std::make_unique<RawSocket>(port_));
    ASSERT_TRUE(held.back()->Send("GET /health HTTP/1.1\r\nHo"));
  }
  RawSocket fifth(port_);
  EXPECT_TRUE(fifth.ClosedWithin(300ms)) << "a fifth unstarted socket from the same address was kept";

  RawSocket other(port_, "127.0.0.2");
  ASSERT_TRUE(other.connected());
  ASSERT_TRUE(other.Send(Get("/health")));
  EXPECT_EQ(BodyOf(other.Read(2s, "\r\n\r\nok")), "ok");

  // The half-sent headers expire at the header deadline, and the address is served again.
  for (auto& socket : held) EXPECT_TRUE(socket->ClosedWithin(3s));
  EXPECT_EQ(HubTestClient::HttpGet(port_, "/health").value_or(""), "ok");
}

TEST_F(TransportLimits, OneAddressCannotHoldMoreThanItsShareOfUnstartedHubConnections) {
  Restart([](server::ServerOptions& options) { options.hub_limits.max_unstarted_per_address = 3; });
  auto started = UserClient("alice");  // a started connection does not count
  const std::string negotiate = Get("/signalr/negotiate?clientProtocol=2.1&connectionData=%5B%5D");
  auto statuses = [&](const char* from, int count) {
    std::vector<int> out;
    RawSocket socket(port_, from);
    for (int i = 0; i < count; ++i) {
      socket.Send(negotiate);
      out.push_back(StatusOf(socket.Read(2s, "}")));
    }
    return out;
  };
  EXPECT_EQ(statuses("127.0.0.1", 4), (std::vector<int>{200, 200, 200, 429}));
  EXPECT_EQ(statuses("127.0.0.2", 1), (std::vector<int>{200}));
}

// Counts the warnings that reach the log while it is installed.
class CountingSink : public spdlog::sinks::base_sink<std::mutex> {
 public:
  std::atomic<int> warnings{0};

 protected:
  void sink_it_(const spdlog::details::log_msg& message) override {
    if (message.level >= spdlog::level::warn) ++warnings;
  }
  void flush_() override {}
};

TEST_F(TransportLimits, AtTheDescriptorLimitTheAcceptorPausesQuietly) {
  auto sink = std::make_shared<CountingSink>();
  Restart([&](server::ServerOptions& options) {
    options.http_limits.accept_backoff = 50ms;
    spdlog::default_logger()->sinks().push_back(sink);
  });
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit lowered = saved;
  lowered.rlim_cur = 256;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
  // Four clients take their descriptors, every other one is taken, and only then do they
  // connect: the server cannot accept them (freeing descriptors for the clients instead would
  // race with the server accepting the first of them into a freed one).
  std::vector<std::unique_ptr<RawSocket>> clients;
  for (int i = 0; i < 4; ++i) clients.push_back(std::make_unique<RawSocket>(port_, "127.0.0.3", false));
  std::vector<int> filler;
  for (int fd; (fd = ::open("/dev/null", O_RDONLY)) >= 0;) filler.push_back(fd);
  for (auto& client : clients) client->Connect();
  ASSERT_TRUE(clients.back()->connected());
  ASSERT_TRUE(clients.back()->Send(Get("/health")));
  // A few hundred milliseconds at the limit: a spinning acceptor would log thousands of lines.
  for (int i = 0; i < 50 && sink->warnings == 0; ++i) std::this_thread::sleep_for(20ms);
  std::this_thread::sleep_for(500ms);
  const int warnings = sink->warnings;

  for (int fd : filler) ::close(fd);
  ::setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_GE(warnings, 1);
  EXPECT_LE(warnings, 3);
  // Accepting resumes once descriptors are free.
  EXPECT_EQ(BodyOf(clients.back()->Read(3s, "\r\n\r\nok")), "ok");
  auto& sinks = spdlog::default_logger()->sinks();
  sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

}  // namespace
}  // namespace ludo::testing

namespace ludo::testing {
namespace {

TEST(LogLimiter, LetsABurstThroughPerIntervalAndCountsTheRest) {
  server::LogLimiter limiter(std::chrono::seconds(10), 2);
  const server::LogLimiter::Clock::time_point start{std::chrono::hours(1)};
  std::size_t held = 99;
  EXPECT_TRUE(limiter.Allow(held, start));
  EXPECT_EQ(held, 0u);
  EXPECT_TRUE(limiter.Allow(held, start + 1s));
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(limiter.Allow(held, start + 2s));
  EXPECT_FALSE(limiter.Allow(held, start + 9s));
  EXPECT_TRUE(limiter.Allow(held, start + 10s));
  EXPECT_EQ(held, 6u);
  EXPECT_EQ(server::LogLimiter::Note(held), " (6 more like it not logged)");
  EXPECT_EQ(server::LogLimiter::Note(0), "");
}

TEST(ServerProgram, RaisesItsDescriptorLimitToTheHardLimitAtStart) {
  const char* bin = std::getenv("LUDO_BIN_DIR");
  if (!bin) GTEST_SKIP() << "LUDO_BIN_DIR is not set";
  rlimit own{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &own), 0);
  const rlim_t hard = std::min<rlim_t>(own.rlim_max, 4096);
  TempDir dir;
  std::ofstream(dir.path() / "key") << kTestKey;
  std::ofstream(dir.path() / "none.conf") << "";
  const std::string command = "prlimit --nofile=256:" + std::to_string(hard) + " " + bin + "/ludo-server --listen 127.0.0.1:0 --data-dir '" +
                              (dir.path() / "data").string() + "' --key-file '" + (dir.path() / "key").string() +
                              "' --config '" + (dir.path() / "none.conf").string() + "' --log-level warn & echo $!";
  FILE* out = popen(("(" + command + ") 2>/dev/null").c_str(), "r");
  ASSERT_NE(out, nullptr);
  char line[256];
  ASSERT_TRUE(std::fgets(line, sizeof line, out));
  const int pid = std::atoi(line);
  ASSERT_TRUE(std::fgets(line, sizeof line, out)) << "ludo-server did not start";
  std::ifstream limits("/proc/" + std::to_string(pid) + "/limits");
  std::string row, soft;
  while (std::getline(limits, row))
    if (row.rfind("Max open files", 0) == 0) soft = strings::Trim(row.substr(26, 21));
  ::kill(pid, SIGTERM);
  while (std::fgets(line, sizeof line, out)) {
  }
  pclose(out);
  EXPECT_EQ(soft, std::to_string(hard));
}

}  // namespace
}  // namespace ludo::testing

namespace ludo::testing {
namespace {

// An event stream whose client stops reading: the hub sends it room messages, and the server's
// sockets drop it by the bytes queued or by the write that does not complete.
TEST(EventStreamLimits, AStreamThatIsNotReadIsDropped) {
  struct Case {
    const char* name;
    std::size_t max_queued;
    std::chrono::milliseconds write_timeout;
  };
  for (const Case& c : {Case{"queue bound", 256 * 1024, 60s}, Case{"write deadline", 512 * 1024 * 1024, 300ms}}) {
    SCOPED_TRACE(c.name);
    boost::asio::io_context io;
    server::HttpLimits limits;
    limits.max_queued_bytes = c.max_queued;
    limits.write_timeout = c.write_timeout;
    std::shared_ptr<server::Transport> stream;
    server::HttpServer http(
        io, limits,
        [&](const server::HttpRequest&) {
          server::EndpointReply reply;
          reply.stream = server::TransportKind::ServerSentEvents;
          reply.attach = [&](std::shared_ptr<server::Transport> transport) {
            stream = transport;
            for (int i = 0; i < 200 && transport->IsOpen(); ++i) transport->Send(std::string(60'000, 'e'));
          };
          return reply;
        },
        [](const std::string&) { return false; });
    auto port = http.Listen("127.0.0.1", 0);
    ASSERT_TRUE(port.ok());
    std::thread loop([&] { io.run(); });
    RawSocket client(*port);
    ASSERT_TRUE(client.Send(Get("/signalr/connect?transport=serverSentEvents")));
    std::this_thread::sleep_for(1s);  // not reading, while 12 MB are sent
    EXPECT_TRUE(client.ClosedWithin(3s));
    boost::asio::post(io, [&] {
      http.Close();
      stream.reset();
    });
    loop.join();
  }
}

}  // namespace
}  // namespace ludo::testing
