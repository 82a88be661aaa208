// The game as a player starts it, on the headless platform with its preferences in a fresh data
// folder and its embedded server: it connects, its sounds are on after the first start, and the
// connection manager shows its loader, toasts and dialogs through the game's own dialogs.
#include <gtest/gtest.h>

#include "RunningGame.h"
#include "network/DeviceManager.h"
#include "network/RpcController.h"
#include "network/ServerManager.h"
#include "records/Codec.h"
#include "shell/PreferenceManager.h"
#include "shell/audio/AudioManager.h"
#include "shell/dialogs/ApplicationDialogManager.h"

namespace ludo::app {
namespace {

// Adds nothing to the shared fixture; the type only gives these tests a suite name of their own.
class OnlineWiringTest : public testing_support::RunningGameTest {};

TEST_F(OnlineWiringTest, AFreshStartConnectsToTheEmbeddedServer) {
  // Capturing begins before the start, so the connection line checked below cannot be written too
  // early to be caught.
  CaptureLog();
  Start();
  ASSERT_NE(app->Online(), nullptr);
  const ServerEndpoint& endpoint = app->Online()->Endpoint();
  EXPECT_TRUE(endpoint.embedded);
  // The double slash is part of the expected hub address: the endpoint has no slash at its end,
  // and "//signalr" is appended as it stands.
  EXPECT_EQ(app->Online()->Manager().HubAddress(), endpoint.hub_address + "//signalr");
  ASSERT_TRUE(RunUntil([&] { return Connected(); })) << network::hub::ToString(app->Online()->Manager().ConnectionState());
  // Start-up takes its "Connecting" loader away once connected, and says so in the log.
  EXPECT_TRUE(RunUntil([&] { return !Shows("Connecting"); }));
  EXPECT_TRUE(Logged("connected to the game server at " + endpoint.hub_address + "//signalr"));
  // The public-address lookup asks the game's own server.
  ASSERT_NE(network::DeviceManager::Instance, nullptr);
  // The game reaches its server over loopback, so the address the server sees and reports is
  // 127.0.0.1.
  EXPECT_TRUE(RunUntil([&] { return network::DeviceManager::Instance->IpAddress() == "127.0.0.1"; }));
}

TEST_F(OnlineWiringTest, AConfiguredServerIsReachedAtItsOwnAddress) {
  // A second server in the test's own process plays the external one. Its start writes
  // envelope.key in its data folder, and the game is given that same file so that both sides share
  // one key.
  EmbeddedServer other;
  auto served = other.Start(dir.path() / "other-server");
  ASSERT_TRUE(served) << served.error().message;
  const std::string key_file = (dir.path() / "other-server" / "envelope.key").string();

  // The slash added here has to be removed again by the game; kept, it would make the hub address
  // end in "///signalr" and fail the check below.
  Start({"--server", served->hub_address + "/", "--server-key-file", key_file});
  EXPECT_FALSE(app->Online()->Endpoint().embedded);
  EXPECT_EQ(app->Online()->Manager().HubAddress(), served->hub_address + "//signalr");
  EXPECT_TRUE(RunUntil([&] { return Connected(); }));
  // The game stops before the server it is connected to, so it never sees the connection drop, and
  // the next start can take other options.
  Stop();
  other.Stop();

  // A secure address keeps its scheme too (nothing listens there: only the address is checked).
  Start({"--server", "https://games.example:5001", "--server-key-file", key_file});
  EXPECT_EQ(app->Online()->Manager().HubAddress(), "https://games.example:5001//signalr");
}

TEST_F(OnlineWiringTest, SoundIsOnAfterTheFirstStartAndThePlayersChoiceIsKept) {
  Start();
  ASSERT_NE(shell::AudioManager::Instance(), nullptr);
  EXPECT_TRUE(shell::PreferenceManager::GetAudioStatus());
  EXPECT_TRUE(shell::PreferenceManager::GetVibrationStatus());
  EXPECT_TRUE(shell::PreferenceManager::GetChatStatus());
  EXPECT_TRUE(shell::PreferenceManager::GetEmojiStatus());
  // Forgets the calls recorded during start-up, so a Play found below can only have come after
  // this point.
  script->ClearAudioCalls();
  shell::AudioManager::Instance()->Play(shell::AUDIO::BUTTON_CLICK);
  bool played = false;
  for (const auto& call : script->AudioCalls()) played |= call.kind == platform::headless::AudioCall::Kind::Play;
  EXPECT_TRUE(played) << "a fresh install is silent";

  shell::PreferenceManager::SetAudioStatus(records::EnableStatus::DISABLE);
  // Stopping and starting again within one test keeps the same data folder, so the second run must
  // read the choice back from the stored preferences. Vibration still being on shows that only the
  // sound setting changed.
  Stop();
  Start();
  EXPECT_FALSE(shell::PreferenceManager::GetAudioStatus());
  EXPECT_TRUE(shell::PreferenceManager::GetVibrationStatus());
}

TEST_F(OnlineWiringTest, ACutConnectionShowsTheLoaderAndTheDisconnectToast) {
  Start();
  ASSERT_TRUE(RunUntil([&] { return Connected(); }));
  // The start-up loader must be gone first, or the last check could be met by that one instead of
  // the loader shown for the lost connection.
  ASSERT_TRUE(RunUntil([&] { return !Shows("Connecting"); }));
  ASSERT_NE(app->Online()->Embedded(), nullptr);
  // Stopping the server inside the running game cuts the connection from the far end, while the
  // game itself keeps running and has to notice.
  app->Online()->Embedded()->Stop();
  EXPECT_TRUE(RunUntil([&] { return Shows("Disconnected from server!"); }, 0.1));
  EXPECT_TRUE(RunUntil([&] { return Shows("Connecting"); }, 0.1));
}

TEST_F(OnlineWiringTest, WithoutInternetStartUpWaitsAndCarriesOnWhenItReturns) {
  // The device is offline before the game starts, so start-up meets the missing internet at its
  // very first step.
  script->SetInternet(false);
  Start();
  // The internet watch warns with the loader and a toast while the device stays offline; start-up
  // sends nothing meanwhile.
  auto& dialogs = *shell::ApplicationDialogManager::Instance;
  // Both conditions are tested in one step, so the loader and the toast must be visible together,
  // not merely one after the other.
  EXPECT_TRUE(RunUntil(
      [&] { return Shows("Connecting") && dialogs.Toast->CurrentMessage() == "Please check internet connection!"; },
      0.1));
  EXPECT_FALSE(Connected());
  EXPECT_FALSE(Shows("Tips"));
  // Back online, the check runs and start-up connects.
  script->SetInternet(true);
  // The same running game has to recover here; nothing is restarted or called by the test apart
  // from the internet switch.
  EXPECT_TRUE(RunUntil([&] { return Connected(); }));
  EXPECT_TRUE(RunUntil([&] { return !Shows("Connecting"); }));
}

TEST_F(OnlineWiringTest, RoomJoinsCarryTheStoredPlayer) {
  Start();
  records::UserProfileModel profile;
  profile.UserId = "u-7";
  profile.UName = "Asha";
  profile.Pin = "1234";
  profile.Guid = "g-login-7";
  // The table passed below is empty, so the player's properties can only come from this stored
  // profile, which must be written before the options are asked for.
  ASSERT_TRUE(shell::PreferenceManager::SetUserProfile(records::WriteMessage(profile)));
  const records::RoomOptions options = app->Online()->Manager().OptionsForTable(records::TableInfoModel{});
  ASSERT_TRUE(options.PlayerProperties);
  // The properties are searched as one text, so the PIN or the login Guid would be found under any
  // field name. None of the four values contains another, so a match for one cannot be caused by a
  // different one.
  const std::string sent = records::WriteMessage(*options.PlayerProperties);
  EXPECT_NE(sent.find("Asha"), std::string::npos) << sent;
  EXPECT_NE(sent.find("u-7"), std::string::npos) << sent;
  EXPECT_EQ(sent.find("1234"), std::string::npos) << sent;
  EXPECT_EQ(sent.find("g-login-7"), std::string::npos)
      << "the login Guid is no one else's business: " << sent;
}

TEST_F(OnlineWiringTest, AProcedureAnswerTakesAwayItsOverlayAndToastsTheServersRefusal) {
  Start();
  ASSERT_TRUE(RunUntil([&] { return Connected(); }));
  ASSERT_NE(network::RpcController::Instance, nullptr);
  ASSERT_NE(shell::ApplicationDialogManager::Instance, nullptr);
  auto& dialogs = *shell::ApplicationDialogManager::Instance;
  dialogs.ShowDataLoader();  // as the profile screen does while it waits
  // No callback is passed, so the test handles nothing itself: the toast and the closing of the
  // loader must both come from the game's own handling of the answer.
  network::RpcController::Instance->GetUserData(std::string("u-7"), nullptr);
  // Nobody has logged in on this connection, and the game's server says so.
  EXPECT_TRUE(RunUntil([&] { return dialogs.Toast->CurrentMessage() == "Please log in first."; }));
  // Read only after the toast has appeared, when the answer is known to have arrived.
  EXPECT_FALSE(dialogs.DataLoaderDialog->IsShown());
}

// The answers' side effects reach the game's own preferences and scene manager.
TEST_F(OnlineWiringTest, ProcedureAnswersReachThePreferencesAndTheScenes) {
  Start();
  auto& rpc = app->Online()->Rpc();
  std::vector<std::string> loaded;
  // The handler writes to the list by reference; the list is declared first and therefore outlives
  // the subscription.
  auto changes = app->Loop().scenes().OnSceneChanged.Subscribe(
      [&](const std::string&, const std::string& now) { loaded.push_back(now); });
  // Hands an answer straight to the controller as if the server had sent it, always with a
  // successful status, so each side effect can be checked without waiting for the network.
  auto answer = [&](const std::string& method, const std::string& data, const std::string& message = "") {
    records::BaseDataModel model;
    model.Method = method;
    model.Status = true;
    model.Message = message;
    model.Data = records::ParseJson(data).value();
    rpc.RpcResponse(model);
  };
  // The profile and the login are stored first because later answers change them: getkycdata sets
  // IsKYC in the profile, and pinchange replaces the PIN 1111 in the login.
  records::UserProfileModel profile;
  profile.UserId = "u-7";
  profile.Guid = "g-7";
  ASSERT_TRUE(shell::PreferenceManager::SetUserProfile(records::WriteMessage(profile)));
  records::LoginReqModel credentials;
  credentials.MobNo = "9876543210";
  credentials.Pin = "1111";
  ASSERT_TRUE(shell::PreferenceManager::SaveLoginCred(credentials));

  answer("banner_list", R"([{"Id":"1","Url":"https://x.test","Img":"b.png"}])");
  answer("getadv", R"({"AdUrl":"https://ad.test"})");
  answer("giftlist", R"([{"Id":"g1","Name":"Mug","Pic":"m.png","Cost":"50"}])");
  answer("getkycdata", R"({"KycStatus":"approved"})");
  // The pinchange answer carries only the number and the user id, so the new PIN must be
  // remembered from this request. Without the request before the answer, there would be no 2222 to
  // store.
  rpc.ChangePassword({std::string("u-7"), std::string("1111"), std::string("2222")}, nullptr);
  answer("pinchange", R"({"MobNo":"9876543210","UserId":"u-7"})");
  EXPECT_EQ(shell::PreferenceManager::GetBannerData()->at(0).Img, "b.png");
  EXPECT_EQ(shell::PreferenceManager::GetAdData()->AdUrl, "https://ad.test");
  EXPECT_EQ((*shell::PreferenceManager::GetGiftList())->at(0).Name, "Mug");
  EXPECT_TRUE((*shell::PreferenceManager::GetUserProfile())->IsKYC);
  EXPECT_EQ((*shell::PreferenceManager::GetLoginCred())->Pin, "2222");

  // The answer names no game type and no join flag; for the room name 1234567890 the stored table
  // must still come out as a PRIVATE one to be joined, with the room id r1 taken over.
  answer("currentgame", R"({"RoomName":"1234567890","LobbyId":"l1","RoomId":"r1","MaxPlayer":2,"Bet":10})");
  const auto table = *shell::PreferenceManager::GetTableInfo();
  ASSERT_TRUE(table);
  EXPECT_EQ(table->gameType, records::GameType::PRIVATE);
  EXPECT_TRUE(table->IsJoinRoom);
  EXPECT_EQ(table->RoomId, "r1");
  // The scene change is expected within this one frame of a sixtieth of a second, so the list is
  // read only afterwards.
  app->Advance(1.0 / 60);
  ASSERT_FALSE(loaded.empty());
  // The subscription began after start-up, so the first entry is the first scene change since then
  // and must be the game.
  EXPECT_EQ(loaded.front(), "_Game");

  answer("n_logout", "null", "Logged in elsewhere");
  // The star unwraps the read result; what is tested is the optional inside it, which must be
  // empty. A logout therefore has to remove the stored profile and the login, not just blank their
  // fields.
  EXPECT_FALSE(*shell::PreferenceManager::GetUserProfile());
  EXPECT_FALSE(*shell::PreferenceManager::GetLoginCred());
}

}  // namespace
}  // namespace ludo::app
