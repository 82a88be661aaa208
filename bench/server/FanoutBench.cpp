// Fan-out of room broadcasts through a real server process on loopback: N WebSocket clients in
// rooms of four (or R rooms), each broadcasting once a second. Prints delivered against expected
// messages, p50/p99 delivery latency and the server's resident memory per connection.
//
//   bench_server_fanout [seconds] [clients] [rooms] [--cpu LIST] [--reference] [--threads T]
//                       [--server-arg ARG]...
//
// --cpu LIST pins the server to those cores (taskset's list: "3", "0,1", "0-3") and keeps the
// clients off them; --reference measures the small Node server in reference/ with the same
// clients instead of ludo-server; --server-arg hands ludo-server one more argument (e.g.
// "--io-threads=1"). The server's CPU time over the measured window is printed too.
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
#include <limits>
#include <random>
#include <sched.h>
#include <sstream>
#include <string_view>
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
// The same text goes into the key file that the server process is given, so both ends encrypt with
// one key.
const ludo::envelope::Key kKey = ludo::envelope::Key::FromText(kKeyText).value();

// Send and receive times both come from this process's steady clock, so their difference is a
// delivery time that needs no clock agreement with the server and no wall-clock change can
// disturb.
std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now().time_since_epoch()).count();
}

// Scans the process status for its resident-set line; stol skips the blanks before the number and
// stops at the unit. Gives -1 when the process or the line is not there.
long ResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// The timer and the socket share one io_context, which a single thread runs while measuring, so
// the handlers of a client never overlap and its fields need no lock.
struct Client : ludo::bench::HubSocket {
  explicit Client(asio::io_context& io) : HubSocket(io, kKey), timer(io) {}
  asio::steady_timer timer;
  std::string lobby_id;
  std::string room_id;
  // async_write keeps only a view of these bytes, so they must live here, unchanged, until the
  // write completes; the flag below guards that.
  std::string pending_write;
  bool writing = false;
  int room_size = 0;  // clients in its room: each broadcast is expected by every one of them
};

// Clients come from many loopback addresses, as players come from many phones: a server caps
// the connections of one address.
asio::ip::address SourceOf(int index) {
  // Integer division puts 500 clients on one address: 0 to 499 share the first, 500 starts the
  // second. The + 1 makes the low part start at 1.
  const int group = index / 500;
  return asio::ip::make_address_v4(static_cast<asio::ip::address_v4::uint_type>((127u << 24) | (1u << 16) | (static_cast<unsigned>(group) + 1)));
}

// Connects one client with blocking calls, identifies its user and joins its room, leaving in the
// client the lobby and room ids that Tick sends later. It must finish before the client's
// io_context runs. Any failure throws, and main counts it.
void SetUp(Client& client, asio::io_context& io, std::uint16_t port, const std::filesystem::path& outbox, int index,
           int room, bool reference) {
  if (reference) {
    // The reference trusts the user id it is told: nothing to register.
    client.Open(io, port, SourceOf(index));
    client.ws.write(asio::buffer(client.Frame("ConnectUser", json{{"UserId", "u" + std::to_string(index)}}.dump())));
  } else {
    // A registered user, connected below on the measured socket by its session id.
    ludo::testing::HubTestClient registration(port, kKey);
    if (auto connected = registration.Connect(); !connected) throw std::runtime_error(connected.error().message);
    // Adding the index gives every client a number of its own, so each registers as a separate
    // user: index 7 becomes 8000000007.
    auto user = ludo::testing::RegisterUser(registration, outbox, "bench", std::to_string(8000000000LL + index), "246810");
    if (!user) throw std::runtime_error(user.error().message);
    (void)registration.Abort();  // gone at once, not after the disconnect time-out
    client.Open(io, port, SourceOf(index));
    client.ws.write(asio::buffer(client.Frame("ConnectUser", ludo::testing::ActorJson(user->user_id, user->guid))));
  }
  // Each request waits for its answer before the next is sent, so the join goes out only once the
  // user is connected.
  client.ReadUntil("OnConnectUser");
  // The options travel as JSON text inside the join message, hence the separate dump below.
  json options = {{"MaxPlayers", 4}, {"PlayerTtl", 60}, {"EmptyRoomTtl", 60}};
  json join = {{"lobby", "bench"}, {"roomName", "room-" + std::to_string(room)}, {"Plugin", "LudoPlugin"},
               {"IsPublicRoom", "False"}, {"roomOptions", options.dump()}, {"Method", "1"}};
  client.ws.write(asio::buffer(client.Frame("JoinRoom", join.dump())));
  json joined = client.ReadUntil("OnRoomJoined");
  // A missing id is null here, and converting null to a string throws, so a reply without ids
  // counts as a failed set-up.
  client.lobby_id = joined["LobbyId"];
  client.room_id = joined["RoomId"];
}

// One per client thread, so the threads share nothing while they measure.
struct Stats {
  std::vector<std::int64_t> latencies_ns;
  std::int64_t received = 0;
  // Counts deliveries where sent counts broadcasts: one broadcast in a room of four adds 1 to sent
  // and 4 to expected.
  std::int64_t expected = 0;
  std::int64_t sent = 0;
  // Ticks inside the window that sent nothing because the client's previous write was still under
  // way.
  std::int64_t skipped = 0;
};

// Broadcasts sent in [from, to) are the measured ones; the clock is shared by all threads.
struct Window {
  // With both ends at the maximum nothing is inside. Setting from opens the window with no end
  // yet, and setting to closes it.
  std::atomic<std::int64_t> from{std::numeric_limits<std::int64_t>::max()};
  std::atomic<std::int64_t> to{std::numeric_limits<std::int64_t>::max()};
  // Relaxed loads are enough: only the two times matter, and no other data is handed over through
  // them.
  bool Has(std::int64_t t) const { return t >= from.load(std::memory_order_relaxed) && t < to.load(std::memory_order_relaxed); }
};

// Takes one message and rearms itself from its own handler, so a client has one read pending at a
// time. The handler holds references, so client, stats and window must outlive the running
// io_context. A read error ends the chain, and later broadcasts to that client then show as
// undelivered.
void Read(Client& client, Stats& stats, const Window& window) {
  // async_read appends to the buffer; without this the next parse would see the old message and
  // the new one run together.
  client.buffer.consume(client.buffer.size());
  client.ws.async_read(client.buffer, [&client, &stats, &window](beast::error_code ec, std::size_t) {
    if (ec) return;
    // Taken before parsing and decrypting, so the client's work on this message is not counted in
    // its latency.
    const std::int64_t now = NowNs();
    // With false as the last argument, bad JSON gives a discarded value instead of an exception,
    // which the is_object test then drops.
    json frame = json::parse(beast::buffers_to_string(client.buffer.data()), nullptr, false);
    if (frame.is_object() && frame.contains("M") && frame["M"].is_array()) {
      // A frame may hold several messages; they all get the same arrival time. One that cannot be
      // decrypted or parsed is left out and so lowers the delivered share.
      for (const auto& message : frame["M"]) {
        if (message.value("M", "") != "OnPublicBroadcast") continue;
        auto plain = ludo::envelope::ToDecrypt(message["A"][0].get<std::string>(), kKey);
        if (!plain) continue;
        json broadcast = json::parse(*plain, nullptr, false);
        if (!broadcast.is_object()) continue;
        const auto sent_at = broadcast["Data"]["t"].get<std::int64_t>();
        // The send time decides, not the arrival: a broadcast sent just before the window closes
        // still counts when it arrives after, matching what Tick added to expected.
        if (!window.Has(sent_at)) continue;
        stats.latencies_ns.push_back(now - sent_at);
        ++stats.received;
      }
    }
    Read(client, stats, window);
  });
}

// Sends one broadcast per expiry of the client's timer, which the caller must have set before the
// first call. Clearing running ends the chain at the next expiry.
void Tick(Client& client, Stats& stats, const Window& window, const std::atomic<bool>& running, int index) {
  client.timer.async_wait([&client, &stats, &window, &running, index](beast::error_code ec) {
    if (ec || !running) return;
    // Counts from the planned expiry, not from now, so a late handler does not shift the rhythm: a
    // start at 0.3 s gives 1.3, 2.3 and so on.
    client.timer.expires_at(client.timer.expiry() + std::chrono::seconds(1));
    // Rearmed before the test for a pending write, so a skipped tick does not end the series.
    Tick(client, stats, window, running, index);
    const std::int64_t now = NowNs();
    // A WebSocket stream takes one write at a time, and pending_write is still in use. The tick is
    // dropped and counted rather than queued.
    if (client.writing) {
      if (window.Has(now)) ++stats.skipped;
      return;
    }
    // The time in the message is the one tested against the window below, so sender and receivers
    // judge a broadcast by the same value.
    json broadcast = {{"RoomId", client.room_id}, {"LobbyId", client.lobby_id}, {"Method", "ChatMessage"},
                      {"Data", {{"t", now}, {"from", index}, {"Msg", "Hello from the bench table!"}}}};
    client.pending_write = client.Frame("PublicBroadcast", broadcast.dump());
    client.writing = true;
    if (window.Has(now)) {
      ++stats.sent;
      // Added as the write starts, so a broadcast whose write fails is still expected and shows up
      // as a loss.
      stats.expected += client.room_size;
    }
    client.ws.async_write(asio::buffer(client.pending_write), [&client](beast::error_code, std::size_t) { client.writing = false; });
  });
}

// Picks the value at index p * (n - 1), rounded down, and turns nanoseconds into milliseconds: of
// 1000 values, p = 0.99 takes index 989. nth_element reorders the caller's vector, which does not
// change the result of further calls.
double Percentile(std::vector<std::int64_t>& values, double p) {
  if (values.empty()) return 0;
  auto at = values.begin() + static_cast<std::ptrdiff_t>(p * static_cast<double>(values.size() - 1));
  std::nth_element(values.begin(), at, values.end());
  return static_cast<double>(*at) / 1e6;
}

// The cores of a taskset list ("0,1", "2-3"); empty when it does not read.
std::vector<int> CoresOf(std::string_view list) {
  // Reads one comma-separated part at a time, so "0,2-3" gives 0, 2, 3. A part without a leading
  // number makes stoi throw, and the whole list is then given up.
  std::vector<int> cores;
  while (!list.empty()) {
    const auto comma = list.find(',');
    const std::string part(list.substr(0, comma));
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    const auto dash = part.find('-');
    try {
      const int first = std::stoi(part.substr(0, dash));
      const int last = dash == std::string::npos ? first : std::stoi(part.substr(dash + 1));
      // The bound keeps every core within what a cpu_set_t can hold, as AvoidCores needs.
      for (int core = first; core <= last && core < CPU_SETSIZE; ++core) cores.push_back(core);
    } catch (const std::exception&) {
      return {};
    }
  }
  return cores;
}

// Keeps this process off the server's cores, so the clients never take their time.
void AvoidCores(const std::vector<int>& cores) {
  // Starts from the cores allowed now and only takes some away. If none would remain, the mask is
  // left alone and the clients share the server's cores. It applies to the calling thread, and
  // threads started later inherit it.
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return;
  for (int core : cores) CPU_CLR(core, &set);
  if (CPU_COUNT(&set) > 0) sched_setaffinity(0, sizeof set, &set);
}

// User and system CPU seconds the process has used so far.
double CpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The command name stands in parentheses and may itself contain blanks or a parenthesis, so the
  // fields are counted from the last closing one.
  const auto close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  double ticks = 0;
  // The text after the name begins with field 3, hence the start of the count.
  for (int i = 3; i <= 15 && fields >> field; ++i)
    if (i == 14 || i == 15) ticks += std::stod(field);  // utime, stime
  // The kernel counts in clock ticks: 250 ticks at 100 a second are 2.5 s.
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> positional;
  std::string cpu;
  int threads = 4;
  bool reference = false;
  std::vector<std::string> server_args;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--cpu" && i + 1 < argc) cpu = argv[++i];
    else if (arg == "--threads" && i + 1 < argc) threads = std::max(1, std::atoi(argv[++i]));
    else if (arg == "--reference") reference = true;
    else if (arg == "--server-arg" && i + 1 < argc) server_args.emplace_back(argv[++i]);
    else positional.emplace_back(arg);
  }
  // What is not an option is read by position. By default, rooms are the clients over four,
  // rounded up: 1000 clients give 250 rooms, 5 give 2.
  const int seconds = positional.size() > 0 ? std::atoi(positional[0].c_str()) : 20;
  const int clients = positional.size() > 1 ? std::atoi(positional[1].c_str()) : 1000;
  const int rooms = positional.size() > 2 ? std::atoi(positional[2].c_str()) : std::max(1, (clients + 3) / 4);

  // Two sockets per client here and one per client in the server, plus HTTP during set-up.
  rlimit limit{};
  // The soft limit is raised to the hard one before the server is spawned, so the server inherits
  // it too.
  getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);

  const auto self = std::filesystem::canonical("/proc/self/exe");
  const char* bin_dir = std::getenv("LUDO_BIN_DIR");
  const auto server_bin = bin_dir ? std::filesystem::path(bin_dir) / "ludo-server" : self.parent_path().parent_path() / "bin" / "ludo-server";
  const auto work = std::filesystem::temp_directory_path() / ("ludo-fanout-" + std::to_string(getpid()));
  std::filesystem::create_directories(work);
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // server starts.
  std::ofstream(work / "key") << kKeyText;
  std::ofstream(work / "none.conf") << "";

  int out_pipe[2];
  if (pipe(out_pipe) != 0) return 1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out_pipe[0]);
  const std::string data_dir = (work / "data").string();
  const std::string key_file = (work / "key").string();
  std::vector<std::string> args;
  const std::vector<int> server_cores = CoresOf(cpu);
  if (!cpu.empty() && server_cores.empty()) {
    std::cerr << "--cpu takes a list of cores such as 3 or 0,1\n";
    return 2;
  }
  // taskset replaces itself with the command that follows, so the spawned pid is the server's own
  // and the memory and CPU readings are of the right process.
  if (!cpu.empty()) args = {"taskset", "-c", cpu};
  if (reference) {
    const char* script = std::getenv("LUDO_FANOUT_REFERENCE");
    args.insert(args.end(), {"node", script ? script : LUDO_FANOUT_REFERENCE, key_file});
  } else {
    // Port 0 lets the system pick a free port; the server's first line of output tells which.
    args.insert(args.end(), {server_bin.string(), "--listen", "127.0.0.1:0", "--data-dir", data_dir, "--key-file", key_file,
                             "--log-level", "error", "--config", (work / "none.conf").string(),
                             // the cheapest PIN hash: set-up registers every client
                             "--pin-hash-passes", "1", "--pin-hash-memory", "8"});
    args.insert(args.end(), server_args.begin(), server_args.end());
  }
  std::vector<char*> argv_server;
  // These pointers reach into the strings of args, which must not change until the spawn. The list
  // has to end with a null.
  for (auto& arg : args) argv_server.push_back(arg.data());
  argv_server.push_back(nullptr);
  pid_t server = 0;
  if (posix_spawnp(&server, argv_server[0], &actions, nullptr, argv_server.data(), environ) != 0) {
    std::cerr << "cannot start " << args[0] << '\n';
    return 1;
  }
  // While this copy of the write end is open, a server that dies without printing would never
  // cause an end of file, and fgets would wait forever.
  close(out_pipe[1]);
  if (!server_cores.empty()) AvoidCores(server_cores);
  FILE* server_out = fdopen(out_pipe[0], "r");
  char line[256] = {};
  // Blocks until the server prints its first line, so this is also the wait for its start.
  if (!std::fgets(line, sizeof line, server_out)) {
    std::cerr << "the server printed nothing\n";
    return 1;
  }
  const std::string first(line);
  // The port is what follows the last colon; atoi stops at the line end.
  const auto port = static_cast<std::uint16_t>(std::atoi(first.substr(first.rfind(':') + 1).c_str()));
  const long idle_kb = ResidentKb(server);

  // Clients are spread over a few I/O threads: a single one would be the bottleneck at 10,000.
  std::vector<std::unique_ptr<asio::io_context>> ios;
  for (int t = 0; t < threads; ++t) ios.push_back(std::make_unique<asio::io_context>());
  // Held by pointer, so the addresses that handlers refer to stay fixed, and declared after ios,
  // so sockets and timers are destroyed before their contexts.
  std::vector<std::unique_ptr<Client>> pool;
  for (int i = 0; i < clients; ++i) pool.push_back(std::make_unique<Client>(*ios[static_cast<std::size_t>(i % threads)]));
  std::vector<int> room_sizes(static_cast<std::size_t>(rooms), 0);
  // Clients are dealt out in turn, so sizes differ by at most one: 10 clients in 4 rooms give 3,
  // 3, 2, 2.
  for (int i = 0; i < clients; ++i) ++room_sizes[static_cast<std::size_t>(i % rooms)];
  const auto setup_start = SteadyClock::now();
  {
    std::vector<std::thread> workers;
    std::atomic<int> next{0};
    std::atomic<int> failed{0};
    for (int t = 0; t < 8; ++t) {
      workers.emplace_back([&] {
        // The atomic counter hands each index to exactly one worker, so no two threads touch the
        // same client.
        for (int i = next++; i < clients; i = next++) {
          auto& client = *pool[static_cast<std::size_t>(i)];
          client.room_size = room_sizes[static_cast<std::size_t>(i % rooms)];
          try {
            SetUp(client, *ios[static_cast<std::size_t>(i % threads)], port, work / "data" / "outbox.jsonl", i, i % rooms,
                  reference);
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

  std::vector<Stats> stats(static_cast<std::size_t>(threads));
  // Room for four messages per client and second, with two seconds to spare, so that vectors
  // seldom grow while measuring: 1000 clients, 4 threads and 20 s reserve 251 * 4 * 22 = 22088
  // entries each.
  for (auto& s : stats) s.latencies_ns.reserve(static_cast<std::size_t>(clients / threads + 1) * 4 * static_cast<std::size_t>(seconds + 2));
  Window window;
  std::atomic<bool> running{true};
  // A fixed seed gives the same start offsets in every run; they spread the first broadcasts over
  // one second instead of sending all at once.
  std::mt19937 rng(1);
  for (int i = 0; i < clients; ++i) {
    Client& client = *pool[static_cast<std::size_t>(i)];
    Stats& own = stats[static_cast<std::size_t>(i % threads)];
    // Reads and timers are armed before any runner starts: a context without work would return
    // from run at once, and this thread may touch the clients only while no other does.
    Read(client, own, window);
    client.timer.expires_after(std::chrono::microseconds(rng() % 1000000));
    Tick(client, own, window, running, i);
  }
  std::vector<std::thread> runners;
  for (auto& io : ios) runners.emplace_back([&io] { io->run(); });
  std::this_thread::sleep_for(std::chrono::seconds(2));  // warm-up, not measured
  window.from = NowNs();
  const double cpu_from = CpuSeconds(server);
  std::fprintf(stderr, "measuring (server pid %d)\n", static_cast<int>(server));
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  window.to = NowNs();
  const double cpu_used = CpuSeconds(server) - cpu_from;
  const long end_kb = ResidentKb(server);
  running = false;
  std::this_thread::sleep_for(std::chrono::seconds(2));  // the last measured broadcasts arrive
  // The reads are still pending and would keep run from returning. Only after the joins may the
  // stats be read here without a lock.
  for (auto& io : ios) io->stop();
  for (auto& runner : runners) runner.join();

  Stats all;
  for (auto& s : stats) {
    all.latencies_ns.insert(all.latencies_ns.end(), s.latencies_ns.begin(), s.latencies_ns.end());
    all.received += s.received;
    all.expected += s.expected;
    all.sent += s.sent;
    all.skipped += s.skipped;
  }
  // Rates use the window as it really was, since sleep_for may take longer than asked.
  const double measured_s = static_cast<double>(window.to - window.from) / 1e9;
  std::printf("%s, %d clients in %d rooms, %d s measured (set-up %.1f s)%s\n", reference ? "reference" : "ludo-server",
              clients, rooms, seconds, setup_s, cpu.empty() ? "" : (", server on cores " + cpu).c_str());
  std::printf("broadcasts sent      %.0f /s (skipped %lld)\n", static_cast<double>(all.sent) / measured_s,
              static_cast<long long>(all.skipped));
  std::printf("delivered/expected   %lld/%lld (%.2f%%), %.0f messages/s\n", static_cast<long long>(all.received),
              static_cast<long long>(all.expected),
              all.expected ? 100.0 * static_cast<double>(all.received) / static_cast<double>(all.expected) : 0.0,
              static_cast<double>(all.received) / measured_s);
  std::printf("delivery latency     p50 %.3f ms, p99 %.3f ms, max %.3f ms\n", Percentile(all.latencies_ns, 0.50),
              Percentile(all.latencies_ns, 0.99), Percentile(all.latencies_ns, 1.0));
  // Relative to one core, so a server with several threads can pass 100%. With 8 s of CPU time in
  // a 20 s window and 80000 deliveries, this prints 40% and 100 us.
  std::printf("server CPU           %.1f%% of one core, %.1f us per delivered message\n", 100.0 * cpu_used / measured_s,
              all.received ? 1e6 * cpu_used / static_cast<double>(all.received) : 0.0);
  // The larger of the two later readings, less the idle one, shared among the clients: idle 20000,
  // connected 50000 and end 60000 KB with 1000 clients give 40 KB.
  std::printf("server memory        idle %ld KB, connected %ld KB, end %ld KB: %.1f KB per connection\n", idle_kb,
              connected_kb, end_kb, static_cast<double>(std::max(connected_kb, end_kb) - idle_kb) / clients);

  kill(server, SIGTERM);
  int status = 0;
  // Waits until the server is gone, so it no longer writes into the directory removed next.
  waitpid(server, &status, 0);
  std::error_code ec;
  // With an error code passed in, a failed removal does not throw and the run still ends normally.
  std::filesystem::remove_all(work, ec);
  return 0;
}
