// An online game in the program as a player starts it, against a ludo-server on 127.0.0.1 whose
// rooms run a small scripted table: the game scene joins, gets the table, the seats and a turn,
// rolls and moves a pawn, and after the socket drops it re-enters the room and the server's
// synchronisation puts the pawns where the server has them.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <netinet/in.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>

#include "OutboxCodes.h"
#include "RunningGame.h"
#include "account/LoginScene.h"
#include "app/OnlineServices.h"
#include "ingame/GameScene.h"
#include "records/Codec.h"
#include "server/Server.h"
#include "shell/PreferenceManager.h"

namespace ludo::app {
namespace {

using nlohmann::json;

// What the scripted table heard, for the test to wait on (the server runs on its own thread).
struct Heard {
  std::mutex mutex;
  std::vector<std::string> events;  // code, then the payload with its keys in order: 8 {"DiceNumber":"6",...}
  void Add(const std::string& line) {
    std::lock_guard lock(mutex);
    events.push_back(line);
  }
  int Count(const std::string& prefix) {
    std::lock_guard lock(mutex);
    int count = 0;
    for (const auto& e : events) count += e.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
  }
  bool Has(const std::string& prefix) { return Count(prefix) > 0; }
};

// A two-seat table: the player at 0 and a computer seat at 2. It answers as the match protocol
// says, with a fixed script: the first turn is the player's with a six; a focus after a return
// answers with the table as it stands later (the player's first pawn at 6, the computer's at 10).
class ScriptedTable : public server::RoomPlugin {
 public:
  explicit ScriptedTable(std::shared_ptr<Heard> heard) : heard_(std::move(heard)) {}

  void OnEvent(server::RoomContext& room, const std::string& sender, const server::RoomEvent& event) override {
    heard_->Add(event.Method + " " + event.Data.dump());
    const int code = std::stoi(event.Method);
    auto send = [&](int method, const json& data) { room.SendEvent(sender, std::to_string(method), data); };
    if (code == 1) {  // GAME_INIT
      user_ = sender;
      send(2, json{{"LobbyId", room.lobby_id()}, {"RoomId", room.room_id()}, {"LobbyName", "ONLINE_CLASSIC_2_10"},
                   {"gameType", "ONLINE"}, {"gameMode", "CLASSIC"}, {"MaxPlayer", 2}, {"BetAmount", 10},
                   {"WinAmount", 18}, {"MaxTurnSkip", 3}, {"PlayerTTL", 120}, {"IsSearchingEnable", true}});
      send(3, json::array({json{{"Pos", 0}}, json{{"Pos", 2}}}));
      send(5, Players("INACTIVE"));
      send(22, json{{"HandId", "H-77"}});
      send(106, nullptr);
      send(7, Turn(user_, 0, 6));
    } else if (code == 8) {  // ON_DICE_ROLL: several pawns may open, so the player chooses
      send(14, json{{"UserId", user_}, {"Pos", 0}, {"TableActionTime", 15}, {"ActionTime", 15}, {"DiceNumber", 6},
                    {"IsJoiner", false}});
    } else if (code == 9) {  // ON_PAWN_CLICK
      const int index = std::stoi(event.Data.value("Index", "0"));
      mine_[static_cast<size_t>(index)] = 0;
      send(109, json{{"UserId", user_}, {"Index", index}, {"DiceNumber", 6}, {"FromPos", -1}, {"ToPos", 0}});
    } else if (code == 16) {  // ON_APPLICATION_FOCUS: the game went on meanwhile
      mine_[0] = 6;
      bot_[0] = 10;
      send(5, Players("ACTIVE"));
      send(22, json{{"HandId", "H-77"}});
      send(7, Turn("bot:1", 2, 3));
      send(23, json::array({Sync(user_, 0, mine_), Sync("bot:1", 2, bot_)}));
      send(116, nullptr);
    }
  }

 private:
  static json Pawns(const std::array<int, 4>& at) {
    json list = json::array();
    for (int i = 0; i < 4; ++i) list.push_back(json{{"Index", i}, {"Position", at[static_cast<size_t>(i)]}});
    return list;
  }
  static json Sync(const std::string& user, int pos, const std::array<int, 4>& at) {
    return json{{"UserId", user}, {"Pos", pos}, {"PawnData", Pawns(at)}};
  }
  json Players(const std::string& state) const {
    return json::array({json{{"UserId", user_}, {"Pos", 0}, {"Name", "Meera"}, {"PicUrl", "1"}, {"Coins", 90},
                             {"state", state}, {"PawnData", Pawns(mine_)}},
                        json{{"UserId", "bot:1"}, {"Pos", 2}, {"Name", "Computer 1"}, {"PicUrl", "comp_1"},
                             {"IsBot", true}, {"state", state}, {"PawnData", Pawns(bot_)}}});
  }
  static json Turn(const std::string& user, int pos, int dice) {
    return json{{"UserId", user}, {"Pos", pos}, {"TableActionTime", 15}, {"ActionTime", 15},
                {"IsWin", false}, {"DiceNumber", dice}, {"SetTimer", true}};
  }

  std::shared_ptr<Heard> heard_;
  std::string user_;
  std::array<int, 4> mine_{-1, -1, -1, -1};
  std::array<int, 4> bot_{-1, -1, -1, -1};
};

// Closes this process's sockets to `port` under the program's feet, as a dropped network would.
int CutSocketsTo(std::uint16_t port) {
  int cut = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    const int fd = std::stoi(entry.path().filename().string());
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISSOCK(info.st_mode)) continue;
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0 || peer.ss_family != AF_INET) continue;
    if (ntohs(reinterpret_cast<sockaddr_in*>(&peer)->sin_port) != port) continue;
    if (shutdown(fd, SHUT_RDWR) == 0) ++cut;
  }
  return cut;
}

class OnlineTableProgramTest : public testing_support::RunningGameTest {
 protected:
  void SetUp() override {
    RunningGameTest::SetUp();
    const auto folder = dir.path() / "table-server";
    std::filesystem::create_directories(folder);
    auto key = LoadOrCreateKey(folder / "envelope.key");
    ASSERT_TRUE(key) << key.error().message;
    server::ServerOptions options;
    options.port = 0;
    options.data_dir = folder;
    options.key = *key;
    options.settings.accounts.pin_hash_ops = 1;
    options.settings.accounts.pin_hash_memory = 8192;
    options.room_plugins = [heard = heard](const std::string&) { return std::make_unique<ScriptedTable>(heard); };
    auto port = server.Start(std::move(options));
    ASSERT_TRUE(port) << port.error().message;
    serverPort = *port;
    serverFolder = folder;
  }
  void TearDown() override {
    RunningGameTest::TearDown();
    server.Stop();
  }

  // A new player registers on the login screens, as AccountProgramTest does, and reaches the lobby.
  void RegisterAndReachTheLobby() {
    Start({"--scene", "_Login", "--server", "http://127.0.0.1:" + std::to_string(serverPort), "--server-key-file",
           (serverFolder / "envelope.key").string()});
    account::LoginScene* screens = account::LoginScene::Current();
    ASSERT_NE(screens, nullptr);
    screens->Login().BtnRegister->Press();
    auto& registration = screens->Registration();
    registration.InputFieldUsername->Type("Meera");
    registration.InputFieldMobileNo->Type("9123400011");
    registration.InputFieldPin->Type("482915");
    registration.BtnGetOtp->Press();
    ASSERT_TRUE(RunUntil([&] { return screens->Otp().IsShown(); }));
    screens->Otp().InputFieldOtp->Type(
        ludo::testing::NewestOutboxCode(serverFolder / "outbox.jsonl", "9123400011", "otp"));
    screens->Otp().BtnSignup->Press();
    ASSERT_TRUE(RunUntil([&] { return Scene() == "_Lobby"; }));
  }

  std::shared_ptr<Heard> heard = std::make_shared<Heard>();
  server::Server server;
  std::uint16_t serverPort = 0;
  std::filesystem::path serverFolder;
};

TEST_F(OnlineTableProgramTest, AMatchIsJoinedPlayedAndPutBackAfterTheSocketDrops) {
  ASSERT_NO_FATAL_FAILURE(RegisterAndReachTheLobby());
  auto profile = shell::PreferenceManager::GetUserProfile();
  ASSERT_TRUE(profile && *profile);
  const std::string me = (**profile).UserId.value_or("");
  ASSERT_FALSE(me.empty());

  // The online settings store the table and open the game.
  records::TableInfoModel table;
  table.gameType = records::GameType::ONLINE;
  table.LobbyName = "ONLINE_CLASSIC_2_10";
  table.RoomName = "ONLINE_CLASSIC_10";
  table.MaxPlayer = 2;
  table.BetAmount = 10;
  table.IsSearchingEnable = true;
  ASSERT_TRUE(shell::PreferenceManager::SetTableInfo(records::WriteMessage(table)).ok());
  ASSERT_TRUE(app->Loop().scenes().LoadScene("_Game").ok());
  ASSERT_TRUE(RunUntil([&] { return Scene() == "_Game" && ingame::CurrentGameScene() != nullptr; }));
  table::LGameController& game = ingame::CurrentGameScene()->Controller();

  // No free table: the scene creates one, announces itself and gets the set-up and its turn.
  ASSERT_TRUE(RunUntil([&] { return heard->Has("1 "); }));
  ASSERT_TRUE(RunUntil([&] { return game.CurrentTurn() && game.CurrentTurn()->UserId == me; }));
  EXPECT_EQ(game.HandId(), "H-77");
  ASSERT_NE(game.GetPlayer("bot:1"), nullptr);
  EXPECT_EQ(game.GetPlayer("bot:1")->Name(), "Computer 1");
  // The table the server described is the stored one now, with the room's ids.
  auto stored = shell::PreferenceManager::GetTableInfo();
  ASSERT_TRUE(stored && *stored);
  EXPECT_FALSE((**stored).RoomId.value_or("").empty());

  // The roll reaches the server with the turn's value; the player picks a pawn and the server's
  // answer walks it out of the yard.
  table::LPlayerController& mine = *game.GetPlayer(me);
  mine.diceController().Node().Press();
  ASSERT_TRUE(RunUntil([&] { return heard->Has("8 {\"DiceNumber\":\"6\",\"UserId\":\"" + me + "\"}"); }));
  ASSERT_TRUE(RunUntil([&] { return mine.Pawns()[2]->IsEnable(); }));
  mine.Pawns()[2]->Node().Press();
  ASSERT_TRUE(RunUntil([&] { return mine.Pawns()[2]->Position() == 0; }));

  // The socket drops. The connection comes back by itself, the table re-enters its room, asks for
  // the state, and the server's answer puts the pawns where the game stands now.
  ASSERT_GT(CutSocketsTo(serverPort), 0);
  ASSERT_TRUE(RunUntil([&] { return heard->Has("16 "); }, 0.1));
  ASSERT_TRUE(RunUntil([&] { return mine.Pawns()[0]->Position() == 6; }));
  EXPECT_EQ(mine.Pawns()[2]->Position(), 0);
  EXPECT_EQ(game.GetPlayer("bot:1")->Pawns()[0]->Position(), 10);
  EXPECT_EQ(game.CurrentTurn()->UserId, "bot:1");
  EXPECT_EQ(Scene(), "_Game");

  // Away and back with the connection still up: the table only asks for the state again.
  const int focuses = heard->Count("16 ");
  script->SendToBackground();
  script->BringToForeground();
  ASSERT_TRUE(RunUntil([&] { return heard->Count("16 ") == focuses + 1; }));
  EXPECT_EQ(Scene(), "_Game");
}

}  // namespace
}  // namespace ludo::app
