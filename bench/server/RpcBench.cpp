// Remote procedures of a real ludo-server (in this process, on 127.0.0.1): the cost of a PIN hash
// and of a whole login with the server's Argon2id parameters, and the round trip of "getprofile"
// while N logged-in users call at once. Prints medians and tails.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include "HubSocket.h"
#include "HubTestClient.h"
#include "Registration.h"
#include "server/Server.h"
#include "server/services/Secrets.h"

namespace {

using Clock = std::chrono::steady_clock;
using ludo::testing::HubTestClient;
using nlohmann::json;

constexpr const char* kKeyText = "k3y0fth3v3mbat4bl3sh4r3dw1thsrv9";

double Millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Percentile(std::vector<double> values, double q) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1,
                         static_cast<std::size_t>(q * static_cast<double>(values.size())))];
}

void HashCost(const ludo::server::PinHashCost& cost, int rounds) {
  const auto hash = ludo::server::HashPin("246810", cost).value();
  std::vector<double> verify;
  for (int i = 0; i < rounds; ++i) {
    const auto start = Clock::now();
    if (!ludo::server::PinMatches(hash, "246810")) std::printf("  the hash does not verify!\n");
    verify.push_back(Millis(Clock::now() - start));
  }
  std::printf("argon2id passes %llu, memory %zu KiB: verify p50 %.1f ms, p99 %.1f ms\n", cost.ops,
              cost.memory / 1024, Percentile(verify, 0.5), Percentile(verify, 0.99));
}

}  // namespace

int main(int argc, char** argv) {
  const int users = argc > 1 ? std::atoi(argv[1]) : 200;
  const int calls = argc > 2 ? std::atoi(argv[2]) : 50;

  ludo::server::ServerSettings defaults;
  const ludo::server::PinHashCost server_cost{defaults.accounts.pin_hash_ops,
                                              defaults.accounts.pin_hash_memory};
  std::printf("-- PIN hash on this machine\n");
  for (const auto& cost :
       {ludo::server::PinHashCost{1, 16u << 20}, server_cost, ludo::server::PinHashCost{3, 64u << 20}})
    HashCost(cost, 20);

  const auto work = std::filesystem::temp_directory_path() / ("ludo-rpc-bench-" + std::to_string(getpid()));
  ludo::server::ServerOptions options;
  options.data_dir = work / "data";
  options.key = ludo::envelope::Key::FromText(kKeyText).value();
  ludo::server::Server server;
  auto port = server.Start(options);
  if (!port) {
    std::fprintf(stderr, "the server did not start: %s\n", port.error().message.c_str());
    return 1;
  }
  const auto outbox = options.data_dir / "outbox.jsonl";
  const auto key = ludo::envelope::Key::FromText(kKeyText).value();

  // Users registered with the server's own parameters (each registration hashes one PIN).
  std::vector<std::unique_ptr<HubTestClient>> clients(static_cast<std::size_t>(users));
  std::vector<ludo::testing::RegisteredUser> registered(static_cast<std::size_t>(users));
  std::atomic<int> failed{0}, next{0};
  const auto setup_start = Clock::now();
  {
    std::vector<std::thread> workers;
    for (int t = 0; t < 8; ++t)
      workers.emplace_back([&] {
        for (int i = next++; i < users; i = next++) {
          auto client = std::make_unique<HubTestClient>(*port, key);
          auto user = client->Connect().ok()
                          ? ludo::testing::RegisterUser(*client, outbox, "bench",
                                                        std::to_string(8000000000LL + i), "246810")
                          : ludo::Result<ludo::testing::RegisteredUser>(ludo::Fail("no connection"));
          if (!user) {
            if (failed++ == 0)
              std::fprintf(stderr, "registration failed: %s\n", user.error().message.c_str());
            continue;
          }
          registered[static_cast<std::size_t>(i)] = *user;
          clients[static_cast<std::size_t>(i)] = std::move(client);
        }
      });
    for (auto& w : workers) w.join();
  }
  if (failed > 0) return 1;
  std::printf("-- %d users registered in %.1f s\n", users, Millis(Clock::now() - setup_start) / 1000);

  // Whole logins through the hub, one after the other (hash on the server's work pool).
  std::vector<double> logins;
  for (int i = 0; i < std::min(users, 20); ++i) {
    HubTestClient& client = *clients[static_cast<std::size_t>(i)];  // logging in again on its own connection
    const auto start = Clock::now();
    auto answer = ludo::testing::Rpc(
        client, "loginuser",
        {{"MobNo", std::to_string(8000000000LL + i)}, {"Pin", "246810"}, {"RegisterType", "MOBILE"}});
    logins.push_back(Millis(Clock::now() - start));
    if (!answer || (*answer)["Status"] != true) {
      std::fprintf(stderr, "login refused\n");
      return 1;
    }
    registered[static_cast<std::size_t>(i)].guid =
        (*answer)["Data"].value("Guid", "");  // the login's new session
  }
  std::printf("login round trip (loginuser, sequential): p50 %.1f ms, p99 %.1f ms\n", Percentile(logins, 0.5),
              Percentile(logins, 0.99));

  // Every user calls "getprofile", all at once: paced (each user once per `pace` ms, the starts
  // spread over the first interval), then back to back (as fast as the answers come).
  auto run = [&](const char* label, int pace_ms) {
    std::vector<std::vector<double>> latencies(static_cast<std::size_t>(users));
    std::barrier start_line(users);
    const auto run_start = Clock::now();
    std::vector<std::thread> threads;
    for (int i = 0; i < users; ++i)
      threads.emplace_back([&, i] {
        auto& client = *clients[static_cast<std::size_t>(i)];
        const json data = {{"UserId", registered[static_cast<std::size_t>(i)].user_id}};
        start_line.arrive_and_wait();
        const auto first = Clock::now() + std::chrono::microseconds(pace_ms * 1000LL * i / users);
        for (int c = 0; c < calls; ++c) {
          if (pace_ms > 0) std::this_thread::sleep_until(first + std::chrono::milliseconds(pace_ms) * c);
          const auto start = Clock::now();
          auto answer = ludo::testing::Rpc(client, "getprofile", data);
          latencies[static_cast<std::size_t>(i)].push_back(Millis(Clock::now() - start));
          if (!answer || (*answer)["Status"] != true) {
            if (failed++ == 0)
              std::fprintf(stderr, "getprofile failed: %s\n",
                           answer ? answer->dump().c_str() : answer.error().message.c_str());
          }
        }
      });
    for (auto& t : threads) t.join();
    const double seconds = Millis(Clock::now() - run_start) / 1000;
    std::vector<double> all;
    for (const auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
    std::printf("getprofile, %d users at once, %s: p50 %.2f ms, p99 %.2f ms, max %.2f ms, %.0f calls/s\n",
                users, label, Percentile(all, 0.5), Percentile(all, 0.99), Percentile(all, 1.0),
                static_cast<double>(all.size()) / seconds);
  };
  run("each once per 100 ms", 100);
  run("back to back", 0);

  // The same load from one thread of asynchronous sockets, so the measuring side costs little.
  {
    boost::asio::io_context io;
    std::vector<std::unique_ptr<ludo::bench::HubSocket>> sockets;
    for (int i = 0; i < users; ++i) {
      auto socket = std::make_unique<ludo::bench::HubSocket>(io, key);
      socket->Open(io, *port);
      const auto& user = registered[static_cast<std::size_t>(i)];
      socket->ws.write(boost::asio::buffer(
          socket->Frame("ConnectUser", ludo::testing::ActorJson(user.user_id, user.guid))));
      socket->ReadUntil("OnConnectUser");
      sockets.push_back(std::move(socket));
    }
    struct State {
      std::string frame;
      Clock::time_point sent;
      int left = 0;
    };
    std::vector<State> states(static_cast<std::size_t>(users));
    std::vector<double> all;
    all.reserve(static_cast<std::size_t>(users * calls));
    std::function<void(int)> send, read;
    send = [&](int i) {
      auto& st = states[static_cast<std::size_t>(i)];
      auto& socket = *sockets[static_cast<std::size_t>(i)];
      const json request = {
          {"Type", "RPC"},      {"RoomId", nullptr},
          {"LobbyId", nullptr}, {"Method", "getprofile"},
          {"Message", nullptr}, {"Data", {{"UserId", registered[static_cast<std::size_t>(i)].user_id}}},
          {"Status", false},    {"ActionCode", 0}};
      st.frame = socket.Frame("OnRequestEvent", request.dump());
      st.sent = Clock::now();
      socket.ws.async_write(boost::asio::buffer(st.frame), [](boost::beast::error_code, std::size_t) {});
    };
    read = [&](int i) {
      auto& socket = *sockets[static_cast<std::size_t>(i)];
      socket.buffer.consume(socket.buffer.size());
      socket.ws.async_read(socket.buffer, [&, i](boost::beast::error_code ec, std::size_t) {
        if (ec) return;
        auto& st = states[static_cast<std::size_t>(i)];
        const std::string text =
            boost::beast::buffers_to_string(sockets[static_cast<std::size_t>(i)]->buffer.data());
        if (text.find("\"EventResponse\"") != std::string::npos) {
          all.push_back(Millis(Clock::now() - st.sent));
          if (--st.left > 0) send(i);
        }
        if (st.left > 0) read(i);
      });
    };
    const auto start = Clock::now();
    for (int i = 0; i < users; ++i) {
      states[static_cast<std::size_t>(i)].left = calls;
      read(i);
      send(i);
    }
    io.run();
    const double seconds = Millis(Clock::now() - start) / 1000;
    std::printf(
        "getprofile, %d users at once, back to back from one thread: p50 %.2f ms, p99 %.2f ms, max %.2f ms, "
        "%.0f calls/s\n",
        users, Percentile(all, 0.5), Percentile(all, 0.99), Percentile(all, 1.0),
        static_cast<double>(all.size()) / seconds);
    // One call per user, all sent in the same instant: how long the last answer takes.
    for (int i = 0; i < users; ++i) states[static_cast<std::size_t>(i)].left = 1;
    all.clear();
    io.restart();
    for (int i = 0; i < users; ++i) {
      read(i);
      send(i);
    }
    io.run();
    std::printf(
        "getprofile, one call from each of %d users in the same instant: p50 %.2f ms, p99 %.2f ms, last %.2f "
        "ms\n",
        users, Percentile(all, 0.5), Percentile(all, 0.99), Percentile(all, 1.0));
  }

  clients.clear();
  server.Stop();
  std::error_code ec;
  std::filesystem::remove_all(work, ec);
  return failed ? 1 : 0;
}
