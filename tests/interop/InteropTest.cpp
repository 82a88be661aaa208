/*
 * Starts a server, joins a room with the C++ client, and lets a Node script join the same room as
 * a second player. The script is a child process whose printed lines drive the test: after its
 * joined line the C++ side checks what it received from the script, then sends its own broadcast
 * and event. The script's exit status and its done line tell whether it was satisfied in turn. The
 * whole exchange runs once for each transport.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ServerFixture.h"

namespace ludo::testing {
namespace {

using nlohmann::json;

const std::filesystem::path kInteropDir = std::filesystem::path(LUDO_SOURCE_DIR) / "tests" / "interop";

// The shell's command -v exits with 0 only when it finds the program.
bool NodeInstalled() { return std::system("command -v node >/dev/null 2>&1") == 0; }

// The browser client joins our client's room over one transport; each side sends a broadcast and
// an event and must hear the other's.
class Interop : public ServerFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(Interop, BrowserClientAndOursExchangeBroadcastsAndEvents) {
  if (!NodeInstalled()) GTEST_SKIP() << "node is not installed";
  ASSERT_TRUE(std::filesystem::exists(kInteropDir / "node_modules" / "signalr"))
      << "npm packages missing: run scripts/setup (npm ci in tests/interop)";

  auto ours = UserClient("cpp-player");
  UserClient("js-player").reset();  // registered here; the browser client connects it by its session id
  const TestUser& js = User("js-player");
  json options = {{"MaxPlayers", 2}, {"PlayerTtl", 60}, {"EmptyRoomTtl", 60}, {"CustomRoomProperties", json::object()},
                  {"PlayerProperties", json::object()}};
  json create = {{"lobby", "interop"}, {"roomName", nullptr}, {"Plugin", "LudoPlugin"}, {"IsPublicRoom", "True"},
                 {"roomOptions", options.dump()}, {"Method", "1"}};
  ASSERT_TRUE(ours->Call("JoinRoom", create.dump()).ok());
  // The room's ids come from this answer, and the script needs them on its command line, so it
  // can't start earlier.
  json room = json::parse(ours->Expect("OnRoomJoined").value().plain);

  const auto key_file = dir_.path() / "key";
  // The temporary stream closes at the end of the statement, so the key is on disk before node
  // starts.
  std::ofstream(key_file) << kTestKey;
  const std::string command = "cd '" + kInteropDir.string() + "' && node room_exchange.js " + std::to_string(port_) + " " +
                              GetParam() + " '" + key_file.string() + "' " + room["LobbyId"].get<std::string>() + " " +
                              room["RoomId"].get<std::string>() + " " + js.user_id + " " + js.guid + " 2>&1";
  FILE* node = popen(command.c_str(), "r");
  ASSERT_NE(node, nullptr);
  std::string output;
  char line[4096];
  bool joined = false;
  // Stops at the joined line or when the output ends, so a script that dies early fails the next
  // check instead of hanging here. Everything read is kept for the failure messages.
  while (!joined && std::fgets(line, sizeof line, node)) {
    output += line;
    joined = std::string(line) == "joined\n";
  }
  // The streamed part is evaluated only on failure, so pclose runs here just in that case;
  // otherwise the pipe stays open until the end of the test.
  ASSERT_TRUE(joined) << output << (pclose(node), "");

  auto broadcast = ours->Expect("OnPublicBroadcast");
  ASSERT_TRUE(broadcast.ok()) << broadcast.error().message;
  EXPECT_EQ(json::parse(broadcast->plain)["Data"]["Msg"], "from-js");
  auto event = ours->Expect("EventResponse");
  ASSERT_TRUE(event.ok()) << event.error().message;
  EXPECT_EQ(json::parse(event->plain)["Data"]["from"], "js");

  json chat = {{"RoomId", room["RoomId"]}, {"LobbyId", room["LobbyId"]}, {"Method", "ChatMessage"}, {"Data", {{"Msg", "from-cpp"}}}};
  ASSERT_TRUE(ours->Call("PublicBroadcast", chat.dump()).ok());
  json raised = {{"Type", "EVENT"}, {"RoomId", room["RoomId"]}, {"LobbyId", room["LobbyId"]}, {"Method", "7"},
                 {"Message", nullptr}, {"Data", {{"from", "cpp"}}}, {"Status", false}, {"ActionCode", 0}};
  ASSERT_TRUE(ours->Call("OnRequestEvent", raised.dump()).ok());

  while (std::fgets(line, sizeof line, node)) output += line;
  // The output is read to its end first, so the script can't block on a full pipe while pclose
  // waits for it.
  const int status = pclose(node);
  EXPECT_EQ(status, 0) << output;
  EXPECT_NE(output.find("done"), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(Transports, Interop, ::testing::Values("webSockets", "longPolling", "serverSentEvents"));

}  // namespace
}  // namespace ludo::testing
