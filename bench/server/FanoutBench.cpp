// Fan-out of room broadcasts through a real ludo-server process on loopback: N WebSocket clients
// in R rooms, each broadcasting once a second. Prints delivered messages per second, p50/p99
// delivery latency and the server's resident memory per connection.
#include <utility>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <thread>

#include "HubSocket.h"
#include "HubTestClient.h"
#include "Registration.h"
#include "base/Strings.h"
#include "envelope/Envelope.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;
using nlohmann::json;
using SteadyClock = std::chrono::steady_clock;

constexpr const char* kKeyText = "k3y0fth3v3mbat4bl3sh4r3dw1thsrv9";
const ludo::envelope::Key kKey = ludo::envelope::Key::FromText(kKeyText).value();

std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now().time_since_epoch()).count();
}

long ResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

struct Client : ludo::bench::HubSocket {
  explicit Client(asio::io_context& io) : HubSocket(io, kKey), timer(io) {}
  asio::steady_timer timer;
  std::string lobby_id;
  std::string room_id;
  std::string pending_write;
  bool writing = false;
};

void SetUp(Client& client, asio::io_context& io, std::uint16_t port, const std::filesystem::path& outbox, int index, int room) {
  // A registered user, connected below on the measured socket by its session id.
  ludo::testing::HubTestClient registration(port, kKey);
  if (auto connected = registration.Connect(); !connected) throw std::runtime_error(connected.error().message);
  auto user = ludo::testing::RegisterUser(registration, outbox, "bench", std::to_string(8000000000LL + index), "246810");
  if (!user) throw std::runtime_error(user.error().message);
  client.Open(io, port);
  client.ws.write(asio::buffer(client.Frame("ConnectUser", ludo::testing::ActorJson(user->user_id, user->guid))));
  client.ReadUntil("OnConnectUser");
  json options = {{"MaxPlayers", 4}, {"PlayerTtl", 60}, {"EmptyRoomTtl", 60}};
  json join = {{"lobby", "bench"}, {"roomName", "room-" + std::to_string(room)}, {"Plugin", "LudoPlugin"},
               {"IsPublicRoom", "False"}, {"roomOptions", options.dump()}, {"Method", "1"}};
  client.ws.write(asio::buffer(client.Frame("JoinRoom", join.dump())));
  json joined = client.ReadUntil("OnRoomJoined");
  client.lobby_id = joined["LobbyId"];
  client.room_id = joined["RoomId"];
}

struct Stats {
  std::vector<std::int64_t> latencies_ns;
  std::int64_t received = 0;
  std::int64_t sent = 0;
  std::int64_t skipped = 0;
  bool recording = false;
  bool running = true;
};

void Read(Client& client, Stats& stats) {
  client.buffer.consume(client.buffer.size());
  client.ws.async_read(client.buffer, [&client, &stats](beast::error_code ec, std::size_t) {
    if (ec) return;
    const std::int64_t now = NowNs();
    json frame = json::parse(beast::buffers_to_string(client.buffer.data()), nullptr, false);
    if (frame.is_object() && frame.contains("M") && frame["M"].is_array()) {
      for (const auto& message : frame["M"]) {
        if (message.value("M", "") != "OnPublicBroadcast") continue;
        auto plain = ludo::envelope::ToDecrypt(message["A"][0].get<std::string>(), kKey);
        if (!plain) continue;
        json broadcast = json::parse(*plain, nullptr, false);
        if (stats.recording && broadcast.is_object()) {
          stats.latencies_ns.push_back(now - broadcast["Data"]["t"].get<std::int64_t>());
          ++stats.received;
        }
      }
    }
    Read(client, stats);
  });
}

void Tick(Client& client, Stats& stats, int index) {
  client.timer.async_wait([&client, &stats, index](beast::error_code ec) {
    if (ec || !stats.running) return;
    client.timer.expires_at(client.timer.expiry() + std::chrono::seconds(1));
    Tick(client, stats, index);
    if (client.writing) {
      ++stats.skipped;
      return;
    }
    json broadcast = {{"RoomId", client.room_id}, {"LobbyId", client.lobby_id}, {"Method", "ChatMessage"},
                      {"Data", {{"t", NowNs()}, {"from", index}, {"Msg", "Hello from the bench table!"}}}};
    client.pending_write = client.Frame("PublicBroadcast", broadcast.dump());
    client.writing = true;
    if (stats.recording) ++stats.sent;
    client.ws.async_write(asio::buffer(client.pending_write), [&client](beast::error_code, std::size_t) { client.writing = false; });
  });
}

double Percentile(std::vector<std::int64_t>& values, double p) {
  if (values.empty()) return 0;
  auto at = values.begin() + static_cast<std::ptrdiff_t>(p * static_cast<double>(values.size() - 1));
  std::nth_element(values.begin(), at, values.end());
  return static_cast<double>(*at) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 20;
  const int clients = argc > 2 ? std::atoi(argv[2]) : 1000;
  const int rooms = argc > 3 ? std::atoi(argv[3]) : 250;

  // Two sockets per client here and one per client in the server, plus HTTP during set-up.
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);

  const auto self = std::filesystem::canonical("/proc/self/exe");
  const char* bin_dir = std::getenv("LUDO_BIN_DIR");
  const auto server_bin = bin_dir ? std::filesystem::path(bin_dir) / "ludo-server" : self.parent_path().parent_path() / "bin" / "ludo-server";
  const auto work = std::filesystem::temp_directory_path() / ("ludo-fanout-" + std::to_string(getpid()));
  std::filesystem::create_directories(work);
  std::ofstream(work / "key") << kKeyText;

  int out_pipe[2];
  if (pipe(out_pipe) != 0) return 1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out_pipe[0]);
  const std::string data_dir = (work / "data").string();
  const std::string key_file = (work / "key").string();
  std::vector<std::string> args = {server_bin.string(), "--listen", "127.0.0.1:0", "--data-dir", data_dir,
                                   "--key-file", key_file, "--log-level", "error", "--config", (work / "none.conf").string(),
                                   // the cheapest PIN hash: set-up registers every client
                                   "--pin-hash-passes", "1", "--pin-hash-memory", "8"};
  std::ofstream(work / "none.conf") << "";
  std::vector<char*> argv_server;
  for (auto& arg : args) argv_server.push_back(arg.data());
  argv_server.push_back(nullptr);
  pid_t server = 0;
  if (posix_spawn(&server, server_bin.c_str(), &actions, nullptr, argv_server.data(), environ) != 0) {
    std::cerr << "cannot start " << server_bin << '\n';
    return 1;
  }
  close(out_pipe[1]);
  FILE* server_out = fdopen(out_pipe[0], "r");
  char line[256] = {};
  if (!std::fgets(line, sizeof line, server_out)) {
    std::cerr << "ludo-server printed nothing\n";
    return 1;
  }
  const std::string first(line);
  const auto port = static_cast<std::uint16_t>(std::atoi(first.substr(first.rfind(':') + 1).c_str()));
  const long idle_kb = ResidentKb(server);

  asio::io_context io;
  std::vector<std::unique_ptr<Client>> pool;
  for (int i = 0; i < clients; ++i) pool.push_back(std::make_unique<Client>(io));
  const auto setup_start = SteadyClock::now();
  {
    std::vector<std::thread> workers;
    std::atomic<int> next{0};
    std::atomic<int> failed{0};
    for (int t = 0; t < 8; ++t) {
      workers.emplace_back([&] {
        for (int i = next++; i < clients; i = next++) {
          try {
            SetUp(*pool[static_cast<std::size_t>(i)], io, port, work / "data" / "outbox.jsonl", i, i % rooms);
          } catch (const std::exception& e) {
            if (failed++ == 0) std::cerr << "set-up failed: " << e.what() << '\n';
          }
        }
      });
    }
    for (auto& worker : workers) worker.join();
    if (failed > 0) {
      std::cerr << failed << " clients failed to connect\n";
      kill(server, SIGTERM);
      return 1;
    }
  }
  const double setup_s = std::chrono::duration<double>(SteadyClock::now() - setup_start).count();
  const long connected_kb = ResidentKb(server);

  Stats stats;
  stats.latencies_ns.reserve(static_cast<std::size_t>(clients) * 4 * static_cast<std::size_t>(seconds + 2));
  std::mt19937 rng(1);
  for (int i = 0; i < clients; ++i) {
    Client& client = *pool[static_cast<std::size_t>(i)];
    Read(client, stats);
    client.timer.expires_after(std::chrono::microseconds(rng() % 1000000));
    Tick(client, stats, i);
  }
  io.run_for(std::chrono::seconds(2));  // warm-up, not recorded
  stats.recording = true;
  const auto measure_start = SteadyClock::now();
  io.run_for(std::chrono::seconds(seconds));
  stats.running = false;
  io.run_for(std::chrono::milliseconds(500));  // let the last broadcasts arrive
  stats.recording = false;
  const double measured_s = std::chrono::duration<double>(SteadyClock::now() - measure_start).count() - 0.5;
  const long end_kb = ResidentKb(server);

  std::printf("clients %d in %d rooms, %d s measured (set-up %.1f s)\n", clients, rooms, seconds, setup_s);
  std::printf("broadcasts sent      %.0f /s (skipped %lld)\n", static_cast<double>(stats.sent) / measured_s,
              static_cast<long long>(stats.skipped));
  std::printf("messages delivered   %.0f /s\n", static_cast<double>(stats.received) / measured_s);
  std::printf("delivery latency     p50 %.3f ms, p99 %.3f ms, max %.3f ms\n", Percentile(stats.latencies_ns, 0.50),
              Percentile(stats.latencies_ns, 0.99), Percentile(stats.latencies_ns, 1.0));
  std::printf("server memory        idle %ld KB, connected %ld KB, end %ld KB: %.1f KB per connection\n", idle_kb,
              connected_kb, end_kb, static_cast<double>(std::max(connected_kb, end_kb) - idle_kb) / clients);

  kill(server, SIGTERM);
  int status = 0;
  waitpid(server, &status, 0);
  std::error_code ec;
  std::filesystem::remove_all(work, ec);
  return 0;
}
